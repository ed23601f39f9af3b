// SPDX-License-Identifier: MIT
#pragma once
// The reading rules of the script files written out on their own, to hold
// the reader against: a line runs to the first CR, LF or Ctrl-Z (or the end
// of the file) and keeps at most 255 bytes of it; a CR is consumed with an
// LF after it, a lone LF is consumed, a Ctrl-Z never is, so every line from
// one on is empty.
#include <string>
#include <vector>

// The count lines a read gives. lastExamined, when given, receives the
// furthest offset the rules look at (the size of bytes: the end).
std::vector<std::string> LinesByReadingRules(const std::string& bytes, int count,
                                             size_t* lastExamined = nullptr);
