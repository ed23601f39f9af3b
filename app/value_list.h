// SPDX-License-Identifier: MIT
#pragma once
// The lines --list prints and --set --from and --diff read back: a name, a
// tab and the value as text (app/value_text.h), one line each. A value that
// is hidden (the password, without --show-secrets) shows as its stars
// followed by a tab and the word "hidden": a value's text never holds a
// raw tab (it is \x09), so no value can be taken for the mark, and a list
// read back leaves such a line's value as it is.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "app/field_names.h"

extern const char HiddenMark[];

// The longest line a list or a value on standard input may have: a name, a
// tab, 255 bytes each written \xNN, the mark, with room to spare. A longer
// one (a stream without line ends, such as /dev/zero) is refused once this
// much was read, rather than read into memory without end.
constexpr size_t LongestTextLine = 4096;
enum class LineRead : uint8_t { Line, End, TooLong, Failed };
// One line of `in` without its LF: Line, End when nothing was left, or
// TooLong, or Failed with errno set.
LineRead ReadTextLine(std::FILE* in, std::string& line);

// One line of a list, without its line end.
std::string ListLine(const NamedLine& named, std::string_view value, bool hidden);

struct ListedValue {
  const NamedLine* named;
  std::string text;  // the value as given, escapes and all
  bool hidden;       // marked hidden: no value to take
  int lineNumber;    // in the list, from 1
};

// Reads a list from `in`: blank lines and lines that start with "#" are
// passed over, a CR before the LF is taken as the line end. False at the
// first line that is no NAME<TAB>VALUE[<TAB>hidden] of a known name, with
// the reason, naming `source` and the line's number, in `why`.
bool ReadValueList(std::FILE* in, const std::string& source, std::vector<ListedValue>& values,
                   std::string& why);
