// SPDX-License-Identifier: MIT
#include "terminal/capabilities.h"

#include <cstring>

#include "terminal/terminfo_entry.h"

namespace {

// A terminfo string without its padding ("$<5>"): padding is for terminals
// that lose characters at speed, which no terminal of today does, and only
// a delay loop could honour it.
std::string WithoutPadding(const char* text) {
  if (std::strstr(text, "$<") == nullptr) return text;
  std::string out;
  for (const char* p = text; *p != '\0'; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = std::strchr(p, '>');
      if (end != nullptr) {
        p = end;
        continue;
      }
    }
    out += *p;
  }
  return out;
}

std::string StringOf(const TerminfoEntry& entry, const char* name) {
  const char* text = TerminfoString(entry, name);
  return text == nullptr ? std::string() : WithoutPadding(text);
}

ColourDepth DepthOf(int colours, const Capabilities& caps) {
  if (ExpandedOf(caps.foregrounds, 0).empty() || ExpandedOf(caps.backgrounds, 0).empty())
    return ColourDepth::None;
  if (colours >= 16) return ColourDepth::Sixteen;
  if (colours >= 8) return ColourDepth::EightWithBold;
  return ColourDepth::None;
}

void ReadStrings(const TerminfoEntry& entry, Capabilities& caps) {
  caps.cursorAddress = StringOf(entry, "cup");
  caps.carriageReturn = StringOf(entry, "cr");
  caps.home = StringOf(entry, "home");
  caps.down = StringOf(entry, "cud1");
  caps.up = StringOf(entry, "cuu1");
  caps.right = StringOf(entry, "cuf1");
  caps.left = StringOf(entry, "cub1");
  caps.eraseToEnd = StringOf(entry, "el");
  caps.repeat = StringOf(entry, "rep");
  caps.insertCharacter = StringOf(entry, "ich1");
  caps.clear = StringOf(entry, "clear");
  caps.attributesOff = StringOf(entry, "sgr0");
  caps.bold = StringOf(entry, "bold");
  caps.blink = StringOf(entry, "blink");
  caps.reverse = StringOf(entry, "rev");
  caps.hideCursor = StringOf(entry, "civis");
  caps.showCursor = StringOf(entry, "cnorm");
  if (caps.showCursor.empty()) caps.showCursor = StringOf(entry, "cvvis");
  caps.ringBell = StringOf(entry, "bel");
  caps.enterFullScreen = StringOf(entry, "smcup");
  caps.leaveFullScreen = StringOf(entry, "rmcup");
  caps.acsChars = StringOf(entry, "acsc");
  caps.enterAlternate = StringOf(entry, "smacs");
  caps.leaveAlternate = StringOf(entry, "rmacs");
  caps.enableAlternate = StringOf(entry, "enacs");
}

void ExpandParameterised(const TerminfoEntry& entry, Capabilities& caps) {
  int colours = TerminfoNumber(entry, "colors");
  if (colours >= 8) {
    caps.foregrounds.format = StringOf(entry, "setaf");
    caps.backgrounds.format = StringOf(entry, "setab");
  }
  caps.depth = DepthOf(colours, caps);
  if (caps.insertCharacter.empty()) {
    std::string insertCharacters = StringOf(entry, "ich");
    if (!insertCharacters.empty()) caps.insertCharacter = ExpandCapability(insertCharacters, 1);
  }
  if (!caps.repeat.empty()) caps.shortestRepeat = ExpandCapability(caps.repeat, 'x', 2).size();
  caps.toColumn.format = StringOf(entry, "hpa");
  caps.toRow.format = StringOf(entry, "vpa");
  caps.rightBy.format = StringOf(entry, "cuf");
  caps.leftBy.format = StringOf(entry, "cub");
  caps.downBy.format = StringOf(entry, "cud");
  caps.upBy.format = StringOf(entry, "cuu");
}

uint8_t LengthOf(const std::string& text) {
  return static_cast<uint8_t>(text.size() < 255 ? text.size() : 255);
}

}  // namespace

std::string ExpandCapability(const std::string& capability, int first, int second) {
  return ExpandTerminfoParameters(capability, first, second);
}

size_t ExpandCursorAddress(const Capabilities& caps, int row, int column) {
  if (!caps.cursorAddresses) caps.cursorAddresses.reset(new Capabilities::CursorAddresses);
  Capabilities::CursorAddresses& table = *caps.cursorAddresses;
  uint8_t& length = table.lengths[row][column];
  if (length == 0) {
    const std::string address = ExpandCapability(caps.cursorAddress, row, column);
    if (address.size() < Capabilities::CursorAddresses::Room) {
      address.copy(table.texts[row][column], address.size());
    } else {
      table.longer[row * ScreenColumns + column] = address;
    }
    length = LengthOf(address);
  }
  return length;
}

const char* CursorAddressText(const Capabilities& caps, int row, int column) {
  const Capabilities::CursorAddresses& table = *caps.cursorAddresses;
  if (table.lengths[row][column] < Capabilities::CursorAddresses::Room)
    return table.texts[row][column];
  return table.longer.at(row * ScreenColumns + column).c_str();
}

const std::string& Expand(const Capabilities::ParameterisedString& string, int value) {
  if (!string.texts) string.texts.reset(new std::string[ScreenColumns + 1]);
  if (!string.format.empty()) string.texts[value] = ExpandCapability(string.format, value);
  string.expanded[value] = true;
  return string.texts[value];
}

const std::string& RepeatOf(const Capabilities& caps, int glyph, int count) {
  auto [entry, added] =
      caps.repeats.try_emplace(static_cast<uint32_t>(glyph) << 8 | static_cast<uint32_t>(count));
  if (added) entry->second = ExpandCapability(caps.repeat, glyph, count);
  return entry->second;
}

bool LoadCapabilities(const char* terminalType, Capabilities& caps, std::string& whyNot) {
  TerminfoEntry entry;
  if (!ReadTerminfoEntry(terminalType, TerminfoFolders(), entry, whyNot)) return false;
  caps = Capabilities{};
  caps.autoMargins = TerminfoFlag(entry, "am");
  caps.pendingWrap = TerminfoFlag(entry, "xenl");
  caps.backgroundErase = TerminfoFlag(entry, "bce");
  caps.xtermMouse = !StringOf(entry, "kmous").empty();
  caps.pasteOn = StringOf(entry, "BE");
  caps.pasteOff = StringOf(entry, "BD");
  caps.bracketedPaste = caps.xtermMouse || !caps.pasteOn.empty();
  ReadStrings(entry, caps);
  if (caps.cursorAddress.empty()) {
    whyNot = std::string("a terminal of type '") + terminalType + "' cannot place the cursor";
    return false;
  }
  ExpandParameterised(entry, caps);
  return true;
}
