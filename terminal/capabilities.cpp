// SPDX-License-Identifier: MIT
#include "terminal/capabilities.h"

#include <cstring>

#include "terminal/capability_table.h"
#include "terminal/terminfo_entry.h"

namespace {

// A terminfo string without its padding ("$<5>"): padding is for terminals
// that lose characters at speed, which no terminal of today does, and only
// a delay loop could honour it.
std::string WithoutPadding(const char* text) {
  if (std::strstr(text, "$<") == nullptr) return text;
  std::string out;
  // An unclosed "$<" is no padding and is copied like other text. For a closed one p is left on
  // the '>', and the loop's ++p steps past it, so "ab$<5>c" gives "abc".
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

// Turns an absent string (nullptr) into an empty one, so the rest of the code needs to test only
// empty().
std::string Padless(const char* text) {
  return text == nullptr ? std::string() : WithoutPadding(text);
}

// Follows only the member pointer that belongs to the row's kind; the row's other pointers may be
// null and are not touched.
void ReadRow(const TerminfoEntry& entry, const CapabilityRow& row, Capabilities& caps) {
  switch (row.kind) {
    case CapabilityKind::Flag: caps.*row.flag = TerminfoFlagAt(entry, row.index); break;
    case CapabilityKind::Number: caps.*row.number = TerminfoNumberAt(entry, row.index); break;
    case CapabilityKind::String:
      caps.*row.text = Padless(TerminfoStringAt(entry, row.index));
      break;
    case CapabilityKind::Extended:
      caps.*row.text = Padless(TerminfoExtendedString(entry, row.name));
      break;
  }
}

ColourDepth DepthOf(const Capabilities& caps) {
  // A string can be present and still expand to nothing, so each is tried with colour 0 before it
  // counts as colour support.
  if (caps.foregrounds.empty() || ExpandCapability(caps.foregrounds, 0).empty() ||
      caps.backgrounds.empty() || ExpandCapability(caps.backgrounds, 0).empty())
    return ColourDepth::None;
  if (caps.colours >= 16) return ColourDepth::Sixteen;
  if (caps.colours >= 8) return ColourDepth::EightWithBold;
  return ColourDepth::None;
}

// What the strings read mean together: a string that stands in for an
// absent one, the colours only with eight of them at least.
void Derive(Capabilities& caps) {
  caps.xtermMouse = !caps.mouseKey.empty();
  caps.bracketedPaste = caps.xtermMouse || !caps.pasteOn.empty();
  if (caps.showCursor.empty()) caps.showCursor = caps.visibleCursor;
  // Has to come before DepthOf, which reads the emptied strings as no colour. The default of -1
  // colours ends here too.
  if (caps.colours < 8) caps.foregrounds = caps.backgrounds = std::string();
  caps.depth = DepthOf(caps);
  if (caps.insertCharacter.empty() && !caps.insertCharacters.empty())
    caps.insertCharacter = ExpandCapability(caps.insertCharacters, 1);
  // Two is the smallest run worth a repeat, so its length is the measure: if it takes 5 bytes, a
  // run of up to 5 glyphs costs no more written out.
  if (!caps.repeat.empty()) caps.shortestRepeat = ExpandCapability(caps.repeat, 'x', 2).size();
}

}  // namespace

std::string ExpandCapability(const std::string& capability, int first, int second) {
  return ExpandTerminfoParameters(capability, first, second);
}

// Reads the alternate set's strings from caps, so it belongs after LoadCapabilities, which also
// resets glyphs.
void ChooseGlyphs(Capabilities& caps, const char* codeset) {
  caps.glyphs = GlyphsForLocale(
      codeset, {caps.acsChars, caps.enterAlternate, caps.leaveAlternate, caps.attributesOff});
}

bool LoadCapabilities(const char* terminalType, Capabilities& caps, std::string& whyNot) {
  TerminfoEntry entry;
  if (!ReadTerminfoEntry(terminalType, TerminfoFolders(), entry, whyNot)) return false;
  // An unknown type leaves the caller's caps as they were. From here on they are overwritten, so a
  // type without a cursor address returns false with caps filled but not derived.
  caps = Capabilities{};
  for (const CapabilityRow& row : CapabilityTable) ReadRow(entry, row, caps);
  if (caps.cursorAddress.empty()) {
    whyNot = std::string("a terminal of type '") + terminalType + "' cannot place the cursor";
    return false;
  }
  Derive(caps);
  return true;
}
