// SPDX-License-Identifier: MIT
// make_help_file: builds KYT.HLP, the configurator's help record, from a
// readable text source.
//
//   make_help_file SOURCE OUTPUT
//
// The source holds one entry a line:
//
//   help N: TEXT       N from 1 to 50; TEXT at most 79 bytes
//   problem N: TEXT    N from 1 to 20; TEXT at most 39 bytes
//   solution N: TEXT   N from 1 to 20; TEXT at most 39 bytes
//
// Lines starting with "#" are comments; empty lines are skipped. TEXT is
// the rest of the line after the colon and one space, taken as it stands
// (spaces at its end count); "help 45:" gives an empty text. A CR before
// the line end is dropped, so a CR LF source reads the same. TEXT is plain
// ASCII from space to "~"; any other byte (a pipe code byte below 0x20, a
// code page 437 character) is written "\xNN" with exactly two hex digits;
// what follows them is plain text, even a hex digit. "\\" is one backslash.
//
// Every entry must be given exactly once. The output is 5600 bytes: 50 help
// slots of 80 bytes, then 20 problem and 20 solution slots of 40 bytes; a
// slot is its length byte, the text, and zero bytes up to its end, so the
// same source always gives the same file.
//
// A faulty source is reported line by line on stderr, nothing is written,
// and the exit code is 1; a wrong command line exits with 2.
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "app/script_file_set.h"

namespace {

// The slots' count, size and place come with the configurator's reader.
struct Section {
  const char* word;  // the entry word of the source
  const char* what;  // how a fault names the slots
  int count;
  int slotSize;  // the length byte plus the room for the text
  int offset;    // where slot 1 starts in the record
};

constexpr int RecordSize = HelpRecordSize;
constexpr Section SectionOf(const char* word, const char* what, const HelpSlots& slots) {
  return {word, what, slots.count, slots.slotSize, slots.offset};
}
const Section Sections[] = {
    SectionOf("help", "help lines", HelpLineSlots),
    SectionOf("problem", "problem texts", ProblemSlots),
    SectionOf("solution", "solution texts", SolutionSlots),
};
constexpr int SectionCount = 3;

struct Entry {
  std::string text;
  int sourceLine = 0;  // 0 while the entry has not been given
};

std::vector<Entry> Entries[SectionCount];
std::string SourceName;
int FaultCount = 0;

void ReportFault(int lineNumber, const std::string& message) {
  if (lineNumber > 0)
    std::fprintf(stderr, "%s:%d: %s\n", SourceName.c_str(), lineNumber, message.c_str());
  else
    std::fprintf(stderr, "%s: %s\n", SourceName.c_str(), message.c_str());
  ++FaultCount;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Turns the escapes of a source text into the bytes they stand for.
bool DecodeText(const std::string& raw, int lineNumber, std::string& bytes) {
  for (size_t i = 0; i < raw.size(); ++i) {
    char c = raw[i];
    if (c < ' ' || c > '~') {
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned char>(c));
      ReportFault(lineNumber,
                  std::string("byte ") + hex + " is not printable ASCII; write it as \\xNN");
      return false;
    }
    if (c != '\\') {
      bytes += c;
      continue;
    }
    if (i + 1 < raw.size() && raw[i + 1] == '\\') {
      bytes += '\\';
      ++i;
      continue;
    }
    int high = i + 3 < raw.size() && raw[i + 1] == 'x' ? HexDigit(raw[i + 2]) : -1;
    int low = high >= 0 ? HexDigit(raw[i + 3]) : -1;
    if (low < 0) {
      ReportFault(lineNumber, "a backslash starts \\xNN (two hex digits) or \\\\");
      return false;
    }
    bytes += static_cast<char>(high * 16 + low);
    i += 3;
  }
  return true;
}

int FindSection(const std::string& word) {
  for (int s = 0; s < SectionCount; ++s)
    if (word == Sections[s].word) return s;
  return -1;
}

// The head of an entry line, "WORD N:"; false when the line has none.
struct EntryHead {
  int section = -1;
  std::string number;
  size_t textStart = 0;  // after the colon and its one space
};

bool ParseEntryHead(const std::string& line, EntryHead& head) {
  size_t space = line.find(' ');
  size_t colon = line.find(':');
  if (space == std::string::npos || colon == std::string::npos || colon < space) return false;
  head.section = FindSection(line.substr(0, space));
  head.number = line.substr(space + 1, colon - space - 1);
  head.textStart = colon + 2;
  bool digitsOnly = !head.number.empty() && head.number.size() <= 3 &&
                    head.number.find_first_not_of("0123456789") == std::string::npos;
  bool spaceAfterColon = colon + 1 == line.size() || line[colon + 1] == ' ';
  return head.section >= 0 && digitsOnly && spaceAfterColon;
}

// One line of the source: a comment, an empty line or an entry.
void ReadSourceLine(std::string line, int lineNumber) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.empty() || line[0] == '#') return;
  EntryHead head;
  if (!ParseEntryHead(line, head)) {
    ReportFault(
        lineNumber,
        "expected \"help N: text\", \"problem N: text\", \"solution N: text\" or a # comment");
    return;
  }
  const Section& section = Sections[head.section];
  int index = std::stoi(head.number);
  if (index < 1 || index > section.count) {
    ReportFault(lineNumber, "there is no " + std::string(section.word) + " " + head.number + "; " +
                                section.what + " are numbered 1 to " +
                                std::to_string(section.count));
    return;
  }
  Entry& entry = Entries[head.section][index - 1];
  std::string name = std::string(section.word) + " " + std::to_string(index);
  if (entry.sourceLine != 0) {
    ReportFault(lineNumber,
                name + " is given again (first on line " + std::to_string(entry.sourceLine) + ")");
    return;
  }
  entry.sourceLine = lineNumber;
  std::string raw = head.textStart < line.size() ? line.substr(head.textStart) : "";
  if (!DecodeText(raw, lineNumber, entry.text)) return;
  int capacity = section.slotSize - 1;
  if (static_cast<int>(entry.text.size()) > capacity)
    ReportFault(lineNumber, name + " is " + std::to_string(entry.text.size()) + " bytes long; " +
                                section.what + " hold at most " + std::to_string(capacity));
}

bool ReadSource() {
  std::ifstream source(SourceName, std::ios::binary);
  if (!source) {
    ReportFault(0, std::string("cannot open: ") + std::strerror(errno));
    return false;
  }
  std::string line;
  int lineNumber = 0;
  while (std::getline(source, line)) ReadSourceLine(line, ++lineNumber);
  return true;
}

void ReportMissingEntries() {
  for (int s = 0; s < SectionCount; ++s)
    for (int k = 0; k < Sections[s].count; ++k)
      if (Entries[s][k].sourceLine == 0)
        ReportFault(0, std::string(Sections[s].word) + " " + std::to_string(k + 1) + " is missing");
}

std::array<uint8_t, RecordSize> BuildRecord() {
  std::array<uint8_t, RecordSize> record{};
  for (int s = 0; s < SectionCount; ++s)
    for (int k = 0; k < Sections[s].count; ++k) {
      const std::string& text = Entries[s][k].text;
      size_t slot = static_cast<size_t>(Sections[s].offset) +
                    static_cast<size_t>(k) * static_cast<size_t>(Sections[s].slotSize);
      record[slot] = static_cast<uint8_t>(text.size());
      std::memcpy(&record[slot + 1], text.data(), text.size());
    }
  return record;
}

bool WriteRecord(const char* outputName, const std::array<uint8_t, RecordSize>& record) {
  std::ofstream output(outputName, std::ios::binary | std::ios::trunc);
  if (output) output.write(reinterpret_cast<const char*>(record.data()), RecordSize);
  if (output) output.close();
  if (output) return true;
  std::fprintf(stderr, "make_help_file: cannot write %s: %s\n", outputName, std::strerror(errno));
  std::remove(outputName);  // a part of a record would load as a broken help file
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_help_file SOURCE OUTPUT\n");
    return 2;
  }
  SourceName = argv[1];
  for (int s = 0; s < SectionCount; ++s)
    Entries[s].assign(static_cast<size_t>(Sections[s].count), Entry{});
  if (ReadSource()) ReportMissingEntries();
  if (FaultCount > 0) {
    std::fprintf(stderr, "make_help_file: %d fault(s) in %s; %s not written\n", FaultCount,
                 SourceName.c_str(), argv[2]);
    return 1;
  }
  return WriteRecord(argv[2], BuildRecord()) ? 0 : 1;
}
