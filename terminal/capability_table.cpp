// SPDX-License-Identifier: MIT
#include "terminal/capability_table.h"

#include <cstring>

namespace {

using C = Capabilities;
using K = CapabilityKind;

// The places after the index are flag, number and text in that order, so a number row skips one
// pointer with nullptr and a string row skips two; what is left out defaults to null. The pointer
// filled must match the kind, because ReadRow follows it without a test. For the first three kinds
// the index alone picks the value, so a wrong index would quietly load another capability under
// the right name. Extended rows work the other way round: the name is looked up and the -1 is not
// used.
const CapabilityRow Rows[] = {
    {"am", K::Flag, 1, &C::autoMargins},
    {"xenl", K::Flag, 4, &C::pendingWrap},
    {"bce", K::Flag, 28, &C::backgroundErase},
    {"colors", K::Number, 13, nullptr, &C::colours},
    {"bel", K::String, 1, nullptr, nullptr, &C::ringBell},
    {"cr", K::String, 2, nullptr, nullptr, &C::carriageReturn},
    {"clear", K::String, 5, nullptr, nullptr, &C::clear},
    {"el", K::String, 6, nullptr, nullptr, &C::eraseToEnd},
    {"hpa", K::String, 8, nullptr, nullptr, &C::toColumn},
    {"cup", K::String, 10, nullptr, nullptr, &C::cursorAddress},
    {"cud1", K::String, 11, nullptr, nullptr, &C::down},
    {"home", K::String, 12, nullptr, nullptr, &C::home},
    {"civis", K::String, 13, nullptr, nullptr, &C::hideCursor},
    {"cub1", K::String, 14, nullptr, nullptr, &C::left},
    {"cnorm", K::String, 16, nullptr, nullptr, &C::showCursor},
    {"cuf1", K::String, 17, nullptr, nullptr, &C::right},
    {"cuu1", K::String, 19, nullptr, nullptr, &C::up},
    {"cvvis", K::String, 20, nullptr, nullptr, &C::visibleCursor},
    {"smacs", K::String, 25, nullptr, nullptr, &C::enterAlternate},
    {"blink", K::String, 26, nullptr, nullptr, &C::blink},
    {"bold", K::String, 27, nullptr, nullptr, &C::bold},
    {"smcup", K::String, 28, nullptr, nullptr, &C::enterFullScreen},
    {"rev", K::String, 34, nullptr, nullptr, &C::reverse},
    {"rmacs", K::String, 38, nullptr, nullptr, &C::leaveAlternate},
    {"sgr0", K::String, 39, nullptr, nullptr, &C::attributesOff},
    {"rmcup", K::String, 40, nullptr, nullptr, &C::leaveFullScreen},
    {"ich1", K::String, 52, nullptr, nullptr, &C::insertCharacter},
    {"cud", K::String, 107, nullptr, nullptr, &C::downBy},
    {"ich", K::String, 108, nullptr, nullptr, &C::insertCharacters},
    {"cub", K::String, 111, nullptr, nullptr, &C::leftBy},
    {"cuf", K::String, 112, nullptr, nullptr, &C::rightBy},
    {"cuu", K::String, 114, nullptr, nullptr, &C::upBy},
    {"rep", K::String, 121, nullptr, nullptr, &C::repeat},
    {"vpa", K::String, 127, nullptr, nullptr, &C::toRow},
    {"acsc", K::String, 146, nullptr, nullptr, &C::acsChars},
    {"enacs", K::String, 155, nullptr, nullptr, &C::enableAlternate},
    {"kmous", K::String, 355, nullptr, nullptr, &C::mouseKey},
    {"setaf", K::String, 359, nullptr, nullptr, &C::foregrounds},
    {"setab", K::String, 360, nullptr, nullptr, &C::backgrounds},
    {"BE", K::Extended, -1, nullptr, nullptr, &C::pasteOn},
    {"BD", K::Extended, -1, nullptr, nullptr, &C::pasteOff},
};

}  // namespace

// A const at namespace scope is private to its source unless declared extern before; the header's
// declaration is what lets the loader link to it. The span only views Rows, which lives as long as
// the program.
const std::span<const CapabilityRow> CapabilityTable{Rows};

// Compares whole names with case, so "cud" does not find "cud1". The name must not be null. The
// row returned is part of the static table, so callers may keep the pointer.
const CapabilityRow* FindCapability(const char* name) {
  for (const CapabilityRow& row : Rows) {
    if (std::strcmp(row.name, name) == 0) return &row;
  }
  return nullptr;
}
