// SPDX-License-Identifier: MIT
#include "app/set_check.h"

#include <cstdint>
#include <cstdio>
#include <string_view>

#include "app/field_commands.h"
#include "app/folder_session.h"
#include "app/json_output.h"
#include "app/recovery_scan.h"
#include "app/script_file_set.h"
#include "app/script_files.h"
#include "app/set_reading.h"
#include "app/value_text.h"
#include "platform/exit_codes.h"
#include "platform/file_services.h"
#include "platform/key_codes.h"
#include "platform/program_end.h"

namespace {

constexpr char CarriageReturn = 0x0D;
constexpr char LineFeed = 0x0A;

struct FileCheck {
  std::string shown;  // the file's name as messages show it
  std::vector<std::string>& problems;
  void Say(const std::string& what) const { problems.push_back(shown + ": " + what); }
  void Say(int line, const std::string& what) const {
    problems.push_back(shown + " line " + std::to_string(line) + ": " + what);
  }
};

// The whole file, through the same services that read it at start-up.
int ReadWholeFile(const ShortText& name, std::string& bytes) {
  FileReader reader;
  int errorNumber = OpenFileReader(reader, name);
  if (errorNumber != 0) return errorNumber;
  for (int byte = PeekFileByte(reader); byte >= 0; byte = PeekFileByte(reader)) {
    bytes += static_cast<char>(byte);
    SkipFileByte(reader);
  }
  return CloseFileReader(reader);
}

std::string FileError(int errorNumber) {
  return "cannot be read: error " + std::to_string(errorNumber) + " (" +
         DosErrorMeaning(errorNumber) + ")";
}

bool IsPrintable(uint8_t byte) { return byte >= 0x20 && byte != 0x7F; }

void CheckLineText(const FileCheck& check, int line, std::string_view text) {
  if (text.size() > static_cast<size_t>(ScriptLine::Capacity)) {
    check.Say(line, std::to_string(text.size()) + " bytes; only the first 255 are read");
  }
  for (size_t i = 0; i < text.size(); ++i) {
    if (IsPrintable(static_cast<uint8_t>(text[i]))) continue;
    check.Say(line, "byte " + EscapedValue(text.substr(i, 1)) + " at column " +
                        std::to_string(i + 1) + " is not printable");
    return;  // one a line is enough to find it
  }
}

// Walks the lines as the reader splits them and says what a save would
// not write back as it is. Returns the number of lines found.
int CheckLineEnds(const FileCheck& check, std::string_view bytes, int count) {
  int line = 0;
  size_t at = 0;
  while (at < bytes.size()) {
    ++line;
    size_t start = at;
    while (at < bytes.size() && bytes[at] != CarriageReturn && bytes[at] != LineFeed &&
           bytes[at] != CtrlZ) {
      ++at;
    }
    if (line <= count) CheckLineText(check, line, bytes.substr(start, at - start));
    if (at == bytes.size()) {
      if (line <= count) check.Say(line, "has no line end (CR LF)");
      break;
    }
    if (bytes[at] == CtrlZ) {
      check.Say(line, "a Ctrl-Z ends the text here; a save drops it and all after it");
      break;
    }
    if (bytes[at] == LineFeed) {
      check.Say(line, "ends with LF alone, not CR LF");
    } else if (at + 1 == bytes.size() || bytes[at + 1] != LineFeed) {
      check.Say(line, "ends with CR alone, not CR LF");
    } else {
      ++at;
    }
    ++at;
  }
  std::string held = " beyond the " + std::to_string(count) + " it holds; a save drops ";
  if (line == count + 1) check.Say("line " + std::to_string(line) + " is" + held + "it");
  if (line > count + 1) {
    check.Say("lines " + std::to_string(count + 1) + " to " + std::to_string(line) + " are" + held +
              "them");
  }
  return line;
}

// What a save would write for the lines read.
std::string SavedBytes(const ScriptLine* lines, int count) {
  std::string bytes;
  for (int i = 1; i <= count; ++i) {
    bytes += lines[i].View();
    bytes += "\r\n";
  }
  return bytes;
}

const ScriptFile* readingFile = nullptr;  // for ReadCheckedFile under RunProgram
void ReadCheckedFile() {
  ReadScriptLines(ScriptFileName(*readingFile, FileUse::ReadOrWrite), readingFile->lines,
                  readingFile->count);
}

// Returns whether the file was read into its table.
bool CheckScriptFile(const ScriptFile& file, std::vector<std::string>& problems) {
  ShortText name = ScriptFileName(file, FileUse::ReadOrWrite);
  FileCheck check{EscapedFileName(ScriptFileName(file, FileUse::StartupTest)), problems};
  std::vector<std::string> twins = CaseTwinsOf(file);
  if (!twins.empty()) {
    check.Say(CaseTwinsText(twins) + " differ only in case; kytcfg reads neither");
    return false;
  }
  if (!FileExists(name)) {
    check.Say(file.required ? "missing" : "missing; a save creates it with empty lines");
    return false;
  }
  std::string bytes;
  int errorNumber = ReadWholeFile(name, bytes);
  if (errorNumber != 0) {
    check.Say(FileError(errorNumber));
    return false;
  }
  size_t before = problems.size();
  int lines = CheckLineEnds(check, bytes, file.count);
  if (lines < file.count && problems.size() == before) {
    check.Say("holds " + std::to_string(lines) + " of its " + std::to_string(file.count) +
              " lines; a save adds the rest as empty lines");
  }
  readingFile = &file;
  if (RunProgram(ReadCheckedFile) != 0) {
    check.Say(FileError(RunErrorNumber));
    return false;
  }
  if (problems.size() == before && SavedBytes(file.lines, file.count) != bytes) {
    check.Say("a save would write it differently");  // a case the walk above does not name
  }
  return true;
}

void CheckMovementName(std::vector<std::string>& problems) {
  if (!MissingAtStartup(FileOf(ScriptFileId::Movements))) return;
  problems.push_back("KYT.CFG line " + std::to_string(MovementNameLine) + ": the movement name '" +
                     EscapedValue(ConfigLines[MovementNameLine].View()) +
                     "' names no file of this folder");
}

void CheckHelpFile(std::vector<std::string>& problems) {
  int errorNumber = ReadFileRecord(HelpFileName, HelpRecord, HelpRecordSize);
  if (errorNumber == 0) return;
  std::string shown = std::string(HelpFileName) + ": ";
  if (errorNumber == DosFileNotFound) {
    problems.push_back(shown + "missing");
  } else if (errorNumber == DosDiskReadError) {
    problems.push_back(shown + "shorter than " + std::to_string(HelpRecordSize) + " bytes");
  } else {
    problems.push_back(shown + FileError(errorNumber));
  }
}

// A save that died half-way leaves a mixed set, which the next start
// finishes; --check writes nothing, so it only says so.
void CheckInterruptedSaves(std::vector<std::string>& problems) {
  LeftoverSurvey survey = SurveyLeftovers(IsScriptSetFileName);
  for (const std::string& journal : survey.pending) {
    problems.push_back(EscapedFileName(ShortText(journal)) +
                       ": a save was interrupted here; the next kytcfg --set or screen start "
                       "puts it right");
  }
  for (const std::string& journal : survey.stale) {
    problems.push_back(EscapedFileName(ShortText(journal)) +
                       ": left by a save that replaced nothing; the next kytcfg --set or screen "
                       "start removes it");
  }
  // Each line is the one the repair writes to stderr, "kytcfg: left alone
  // ...": a problem is said without the program's name.
  constexpr std::string_view Said = "kytcfg: ";
  for (const std::string& line : survey.refused)
    problems.push_back(line.starts_with(Said) ? line.substr(Said.size()) : line);
}

// Changes an earlier run kept, and files that only look like them: the
// screen offers the first back, and --recover shows and takes them.
void CheckRecoveryFiles(std::vector<std::string>& problems) {
  FindRecoveryFiles();
  if (RecoveryListingError != 0) {
    problems.push_back("the folder cannot be listed (error " +
                       std::to_string(RecoveryListingError) +
                       "): recovery files cannot be looked for");
  }
  for (const FoundRecovery& found : FoundRecoveries) {
    std::string said = RecoveryDescription(found);
    if (found.role != RecoveryRole::Refused) said += "; kytcfg --recover shows the changes kept";
    problems.push_back(said);
  }
  ForgetRecoveryFiles();
}

}  // namespace

std::vector<std::string> ScriptSetProblems() {
  std::vector<std::string> problems;
  CheckInterruptedSaves(problems);
  bool configRead = false;
  for (const ScriptFile& file : ScriptFiles) {
    if (file.id == ScriptFileId::Movements) {
      // Its name is KYT.CFG's line, known once KYT.CFG was read.
      if (!configRead) continue;
      size_t before = problems.size();
      CheckMovementName(problems);
      if (problems.size() != before) continue;
    }
    bool read = CheckScriptFile(file, problems);
    if (file.id == ScriptFileId::Config) configRead = read;
  }
  CheckHelpFile(problems);
  CheckRecoveryFiles(problems);
  return problems;
}

namespace {

std::vector<std::string> foundProblems;

int FindProblems() {
  foundProblems = ScriptSetProblems();
  return foundProblems.empty() ? ExitDone : ExitFileMissing;
}

}  // namespace

int RunCheckCommand(bool json) {
  // No lock, so that a screen open on the folder does not stop the check,
  // and no repair, which would write; an interrupted save is a problem.
  int code = ReadWhileNoSaveRuns(FindProblems, true);
  if (json) {
    std::string items = JsonArrayOf(foundProblems, JsonString);
    std::printf("{%s,\"problems\":%s}\n", JsonFolderMember().c_str(), items.c_str());
  } else {
    for (const std::string& problem : foundProblems) std::printf("%s\n", problem.c_str());
  }
  return code;
}
