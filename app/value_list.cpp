// SPDX-License-Identifier: MIT
#include "app/value_list.h"

#include "app/value_text.h"

const char HiddenMark[] = "hidden";

std::string ListLine(const NamedLine& named, std::string_view value, bool hidden) {
  if (hidden) return named.name + "\t" + StarredValue(value) + "\t" + HiddenMark;
  return named.name + "\t" + ValueInLocale(value);
}

namespace {

// One line read, without its LF (and a CR before it); false at the end.
bool ReadListLine(std::FILE* in, std::string& line) {
  line.clear();
  int c = 0;
  while ((c = std::getc(in)) != EOF && c != '\n') line += static_cast<char>(c);
  if (c == EOF && line.empty()) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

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
  for (int number = 1; ReadListLine(in, line); ++number) {
    if (line.empty() || line[0] == '#') continue;
    ListedValue value{nullptr, "", false, number};
    std::string reason;
    if (!ParseListLine(line, value, reason)) {
      why = source;
      why += " line " + std::to_string(number) + ": " + reason;
      return false;
    }
    values.push_back(value);
  }
  if (std::ferror(in) != 0) {
    why = "cannot read " + source;
    return false;
  }
  return true;
}
