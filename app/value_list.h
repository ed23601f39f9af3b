// SPDX-License-Identifier: MIT
#pragma once
// The lines --list prints and --set --from and --diff read back: a name, a
// tab and the value as text (app/value_text.h), one line each. A value that
// is hidden (the password, without --show-secrets) shows as its stars
// followed by a tab and the word "hidden": a value's text never holds a
// raw tab (it is \x09), so no value can be taken for the mark, and a list
// read back leaves such a line's value as it is.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "app/field_names.h"

extern const char HiddenMark[];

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
