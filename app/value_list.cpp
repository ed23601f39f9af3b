// SPDX-License-Identifier: MIT
#include "app/value_list.h"

#include <cerrno>
#include <cstring>

#include "app/value_text.h"

// Writes the lines of a value list and reads them back. ReadValueList takes one bounded line at a
// time from ReadTextLine, lets ParseListLine split it and look up its name, and adds the source
// and line number to the reason when that fails. Values stay in their escaped text form here.
const char HiddenMark[] = "hidden";

std::string ListLine(const NamedLine& named, std::string_view value, bool hidden) {
  if (hidden) return named.name + "\t" + StarredValue(value) + "\t" + HiddenMark;
  return named.name + "\t" + ValueInLocale(value);
}

LineRead ReadTextLine(std::FILE* in, std::string& line) {
  line.clear();
  int c = 0;
  while ((c = std::getc(in)) != EOF && c != '\n') {
    // Tested before the byte is added: a line of exactly 4096 bytes passes and the next byte
    // refuses it. The rest of the line stays unread, so the caller has to stop.
    if (line.size() == LongestTextLine) return LineRead::TooLong;
    line += static_cast<char>(c);
  }
  // getc returns EOF for an error as well as for the end, so the error is asked for first.
  if (std::ferror(in) != 0) return LineRead::Failed;
  // A last line without a line feed still counts as a line; the call after it reports the end.
  return c == EOF && line.empty() ? LineRead::End : LineRead::Line;
}

namespace {

bool ParseListLine(const std::string& line, ListedValue& value, std::string& why) {
  size_t tab = line.find('\t');
  if (tab == std::string::npos) {
    why = "not NAME, a tab and its value, as --list prints";
    return false;
  }
  std::string name = line.substr(0, tab);
  value.named = FindLineName(name);
  if (value.named == nullptr) {
    why = "no line is named '" + EscapedValue(name) + "'";
    return false;
  }
  std::string rest = line.substr(tab + 1);
  size_t mark = rest.find('\t');
  // Without a second tab, mark is npos and substr takes all of the rest.
  value.text = rest.substr(0, mark);
  value.hidden = false;
  if (mark == std::string::npos) return true;
  if (rest.substr(mark + 1) != HiddenMark) {
    why = "a second tab, but not followed by \"hidden\" alone (a tab in a value is \\x09)";
    return false;
  }
  value.hidden = true;
  return true;
}

}  // namespace

bool ReadValueList(std::FILE* in, const std::string& source, std::vector<ListedValue>& values,
                   std::string& why) {
  std::string line;
  LineRead read = LineRead::Line;
  int number = 1;
  for (; (read = ReadTextLine(in, line)) == LineRead::Line; ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    // The number also counts blank and comment lines, so it matches what an editor shows.
    ListedValue value{nullptr, "", false, number};
    std::string reason;
    if (!ParseListLine(line, value, reason)) {
      why = source;
      why += " line " + std::to_string(number) + ": " + reason;
      return false;
    }
    // Entries read before a bad line stay in values when the function returns false.
    values.push_back(value);
  }
  if (read == LineRead::TooLong) {
    why = source;
    why += " line " + std::to_string(number) + ": longer than " + std::to_string(LongestTextLine) +
           " bytes, more than any line of a list";
    return false;
  }
  if (read == LineRead::Failed) {
    why = "cannot read " + source + ": " + std::strerror(errno);
    return false;
  }
  return true;
}
