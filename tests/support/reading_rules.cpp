// SPDX-License-Identifier: MIT
#include "tests/support/reading_rules.h"

#include <algorithm>

// Cuts bytes into count lines by moving one position from each line end to the start of the next.
std::vector<std::string> LinesByReadingRules(const std::string& bytes, int count,
                                             size_t* lastExamined) {
  std::vector<std::string> lines;
  size_t position = 0;
  size_t furthest = 0;
  for (int i = 0; i < count; ++i) {
    size_t end = bytes.find_first_of(std::string("\r\n\x1a"), position);
    if (end == std::string::npos) end = bytes.size();
    // Only the kept part is cut: of 300 bytes 255 stay, and position still moves past all 300.
    lines.push_back(bytes.substr(position, std::min<size_t>(end - position, 255)));
    furthest = std::max(furthest, end);
    if (end == bytes.size() || bytes[end] == '\x1a') {
      position = end;
    } else if (bytes[end] == '\n') {
      position = end + 1;
    } else {
      position = end + 1;
      // The byte after a CR has to be looked at for an LF, so ab, CR, c gives 3 when one line is
      // read.
      furthest = std::max(furthest, position);
      if (position < bytes.size() && bytes[position] == '\n') ++position;
    }
  }
  if (lastExamined != nullptr) *lastExamined = furthest;
  return lines;
}
