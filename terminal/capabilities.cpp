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
  if (caps.foregrounds.empty() || ExpandCapability(caps.foregrounds, 0).empty() ||
      caps.backgrounds.empty() || ExpandCapability(caps.backgrounds, 0).empty())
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
    caps.foregrounds = StringOf(entry, "setaf");
    caps.backgrounds = StringOf(entry, "setab");
  }
  caps.depth = DepthOf(colours, caps);
  if (caps.insertCharacter.empty()) {
    std::string insertCharacters = StringOf(entry, "ich");
    if (!insertCharacters.empty()) caps.insertCharacter = ExpandCapability(insertCharacters, 1);
  }
  if (!caps.repeat.empty()) caps.shortestRepeat = ExpandCapability(caps.repeat, 'x', 2).size();
  caps.toColumn = StringOf(entry, "hpa");
  caps.toRow = StringOf(entry, "vpa");
  caps.rightBy = StringOf(entry, "cuf");
  caps.leftBy = StringOf(entry, "cub");
  caps.downBy = StringOf(entry, "cud");
  caps.upBy = StringOf(entry, "cuu");
}

}  // namespace

std::string ExpandCapability(const std::string& capability, int first, int second) {
  return ExpandTerminfoParameters(capability, first, second);
}

void ChooseGlyphs(Capabilities& caps, const char* codeset) {
  caps.glyphs = GlyphsForLocale(
      codeset, {caps.acsChars, caps.enterAlternate, caps.leaveAlternate, caps.attributesOff});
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
