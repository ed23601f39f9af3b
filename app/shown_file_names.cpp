// SPDX-License-Identifier: MIT
#include "app/shown_file_names.h"

#include <string>

#include "app/field_editor.h"
#include "platform/file_services.h"

// Turns a file name into text for the screen in two layers: a name that IsPlainFileName accepts
// passes unchanged and another is escaped, then NameInCells fits the result to a width.
ShortText EscapedForScreen(const ShortText& text) {
  // A bar left in would be read as a colour code by the screen.
  std::string shown;
  for (char c : EscapedFileName(text)) {
    if (c == '|') {
      shown += "\\x7C";
    } else {
      shown += c;
    }
  }
  return ShortText(shown);
}

ShortText ShownFileName(const ShortText& name) {
  return IsPlainFileName(name) ? name : EscapedForScreen(name);
}

PipeText NameInCells(const ShortText& name, int width) {
  ShortText shown = ShownFileName(name);
  PipeText text;
  for (int i = 0; i < shown.length; ++i) {
    // With width 8, a name of 8 characters stays whole, while one of 9 keeps its first 7 and ends
    // in the marker.
    if (i == width - 1 && shown.length > width) {
      text.Append(CutMarker);
      break;
    }
    if (shown[i] == '|') {
      text.Append(PipeText(ShownBar));
    } else {
      text.Append(shown[i]);
    }
  }
  return text;
}
