// SPDX-License-Identifier: MIT
#include "terminal/capabilities.h"

#include <term.h>
#include <unistd.h>

#include <cstring>

namespace {

// A terminfo string without its padding ("$<5>"): padding is for terminals
// that lose characters at speed, which no terminal of today does, and only
// a delay loop could honour it.
std::string WithoutPadding(const char* text) {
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

std::string StringOf(const char* name) {
  const char* text = tigetstr(name);
  // The answer for a name that is no string capability is -1.
  if (text == nullptr || text == reinterpret_cast<const char*>(-1)) return {};  // NOLINT
  return WithoutPadding(text);
}

bool FlagOf(const char* name) { return tigetflag(name) > 0; }

void ExpandEach(const std::string& capability, std::string* out, int count, int first) {
  if (capability.empty()) return;
  for (int value = first; value < count; ++value) out[value] = ExpandCapability(capability, value);
}

ColourDepth DepthOf(int colours, const Capabilities& caps) {
  if (caps.foregrounds[0].empty() || caps.backgrounds[0].empty()) return ColourDepth::None;
  if (colours >= 16) return ColourDepth::Sixteen;
  if (colours >= 8) return ColourDepth::EightWithBold;
  return ColourDepth::None;
}

void ReadStrings(Capabilities& caps) {
  caps.cursorAddress = StringOf("cup");
  caps.carriageReturn = StringOf("cr");
  caps.home = StringOf("home");
  caps.down = StringOf("cud1");
  caps.up = StringOf("cuu1");
  caps.right = StringOf("cuf1");
  caps.left = StringOf("cub1");
  caps.eraseToEnd = StringOf("el");
  caps.repeat = StringOf("rep");
  caps.insertCharacter = StringOf("ich1");
  caps.clear = StringOf("clear");
  caps.attributesOff = StringOf("sgr0");
  caps.bold = StringOf("bold");
  caps.blink = StringOf("blink");
  caps.reverse = StringOf("rev");
  caps.hideCursor = StringOf("civis");
  caps.showCursor = StringOf("cnorm");
  if (caps.showCursor.empty()) caps.showCursor = StringOf("cvvis");
  caps.ringBell = StringOf("bel");
  caps.enterFullScreen = StringOf("smcup");
  caps.leaveFullScreen = StringOf("rmcup");
  caps.acsChars = StringOf("acsc");
  caps.enterAlternate = StringOf("smacs");
  caps.leaveAlternate = StringOf("rmacs");
  caps.enableAlternate = StringOf("enacs");
}

void ExpandParameterised(Capabilities& caps) {
  int colours = tigetnum("colors");
  std::string setForeground = StringOf("setaf");
  std::string setBackground = StringOf("setab");
  if (colours >= 8) {
    ExpandEach(setForeground, caps.foregrounds, colours >= 16 ? 16 : 8, 0);
    ExpandEach(setBackground, caps.backgrounds, 8, 0);
  }
  caps.depth = DepthOf(colours, caps);
  if (caps.insertCharacter.empty()) {
    std::string insertCharacters = StringOf("ich");
    if (!insertCharacters.empty()) caps.insertCharacter = ExpandCapability(insertCharacters, 1);
  }
  if (!caps.repeat.empty()) caps.shortestRepeat = ExpandCapability(caps.repeat, 'x', 2).size();
  caps.toColumn.format = StringOf("hpa");
  caps.toRow.format = StringOf("vpa");
  caps.rightBy.format = StringOf("cuf");
  caps.leftBy.format = StringOf("cub");
  caps.downBy.format = StringOf("cud");
  caps.upBy.format = StringOf("cuu");
}

uint8_t LengthOf(const std::string& text) {
  return static_cast<uint8_t>(text.size() < 255 ? text.size() : 255);
}

}  // namespace

std::string ExpandCapability(const std::string& capability, int first, int second) {
  const char* text = tiparm(capability.c_str(), first, second);
  return text == nullptr ? std::string() : std::string(text);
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

const std::string& ExpandMove(const Capabilities::ParameterisedMove& move, int value) {
  if (!move.format.empty()) move.texts[value] = ExpandCapability(move.format, value);
  move.expanded[value] = true;
  return move.texts[value];
}

const std::string& RepeatOf(const Capabilities& caps, int glyph, int count) {
  auto [entry, added] =
      caps.repeats.try_emplace(static_cast<uint32_t>(glyph) << 8 | static_cast<uint32_t>(count));
  if (added) entry->second = ExpandCapability(caps.repeat, glyph, count);
  return entry->second;
}

bool LoadCapabilities(const char* terminalType, Capabilities& caps, std::string& whyNot) {
  int error = 0;
  // One entry at a time: a second setupterm would leave the first behind.
  if (cur_term != nullptr) del_curterm(cur_term);
  // No file descriptor: the size is read from the terminal elsewhere, and
  // LINES and COLUMNS in the environment never count.
  if (setupterm(terminalType, -1, &error) != 0) {
    whyNot = std::string("cannot drive a terminal of type '") + terminalType + "'";
    return false;
  }
  caps = Capabilities{};
  caps.autoMargins = FlagOf("am");
  caps.pendingWrap = FlagOf("xenl");
  caps.backgroundErase = FlagOf("bce");
  caps.xtermMouse = !StringOf("kmous").empty();
  caps.bracketedPaste = caps.xtermMouse || !StringOf("BE").empty();
  ReadStrings(caps);
  if (caps.cursorAddress.empty()) {
    whyNot = std::string("a terminal of type '") + terminalType + "' cannot place the cursor";
    return false;
  }
  ExpandParameterised(caps);
  return true;
}
