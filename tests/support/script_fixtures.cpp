// SPDX-License-Identifier: MIT
#include "tests/support/script_fixtures.h"

std::string CrLfLines(const std::vector<std::string>& lines, size_t count) {
  std::string text;
  for (size_t i = 0; i < count; ++i) text += (i < lines.size() ? lines[i] : "") + "\r\n";
  return text;
}

namespace {

std::vector<std::string> Numbered(const std::string& prefix, int count) {
  std::vector<std::string> lines;
  for (int i = 1; i <= count; ++i) lines.push_back(prefix + " " + std::to_string(i));
  return lines;
}

void PutSlot(std::string& record, size_t offset, const std::string& text) {
  record[offset] = static_cast<char>(text.size());
  record.replace(offset + 1, text.size(), text);
}

}  // namespace

std::string HelpRecordFixture() {
  std::string record(5600, '\0');
  for (int k = 1; k <= 50; ++k) PutSlot(record, (k - 1) * 80, "Help " + std::to_string(k));
  for (int k = 1; k <= 20; ++k) {
    PutSlot(record, 4000 + (k - 1) * 40, "Problem " + std::to_string(k));
    PutSlot(record, 4800 + (k - 1) * 40, "Solution " + std::to_string(k));
  }
  return record;
}

void WriteScriptFixtures(const TempFolder& folder, const std::string& movementName) {
  std::vector<std::string> config = Numbered("CFG", 28);
  config[1] = movementName;
  folder.Write("KYT.CFG", CrLfLines(config, 28));
  folder.Write("KYT.SPL", CrLfLines(Numbered("SPL", 15), 15));
  folder.Write("KYT.PVP", CrLfLines(Numbered("PVP", 2), 2));
  folder.Write(movementName + ".MOV", CrLfLines(Numbered("MOV", 9), 9));
  folder.Write("RELOG.KYT", CrLfLines(Numbered("RELOG", 50), 50));
  folder.Write("KYT.HLP", HelpRecordFixture());
}
