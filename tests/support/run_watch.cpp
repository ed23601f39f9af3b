// SPDX-License-Identifier: MIT
#include "tests/support/run_watch.h"

#include <sys/stat.h>

#include <iterator>

#include "app/main_menu.h"
#include "app/script_files.h"
#include "platform/clock.h"
#include "platform/file_services.h"
#include "platform/keyboard.h"
#include "platform/program_end.h"
#include "platform/text_screen.h"

RunWatch Watch;

namespace {

// A quit ends the run at the key; the watchdog only after minutes without one.
constexpr int64_t TimeoutGapMs = 60'000;

void Fault(const std::string& what) {
  if (Watch.fault.empty()) Watch.fault = "key " + std::to_string(Watch.keysRead) + ": " + what;
}

void WatchKey() {
  ++Watch.keysRead;
  Watch.changesMade = ChangesMade;
  Watch.saveOnExit = SaveOnExit;
  Watch.lastKeyMs = MonotonicMs();
  if (CursorColumn() < 1 || CursorColumn() > ScreenColumns || CursorRow() < 1 ||
      CursorRow() > ScreenRows) {
    Fault("cursor at " + std::to_string(CursorColumn()) + "," + std::to_string(CursorRow()));
  }
  if (SandboxWrites != 0) Fault("a file was written before the quit");
  if (Watch.everyKey != nullptr) Watch.everyKey();
}

std::string WrittenForm(const ScriptFile& file) {
  std::string bytes;
  for (int i = 1; i <= file.count; ++i) bytes += file.lines[i].String() + "\r\n";
  return bytes;
}

// Exactly count lines, each ended by CR LF, and no CR anywhere else.
bool WellFormed(const std::string& bytes, int count) {
  size_t lines = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\r') continue;
    if (i + 1 == bytes.size() || bytes[i + 1] != '\n') return false;
    ++lines;
  }
  return lines == static_cast<size_t>(count) && bytes.size() >= 2 &&
         bytes.compare(bytes.size() - 2, 2, "\r\n") == 0;
}

ShortText MovementName() {
  return ScriptFileName(FileOf(ScriptFileId::Movements), FileUse::ReadOrWrite);
}

// A "/", a NUL or any control byte: the name names no file of the folder.
bool NamesNoFileHere(const ShortText& name) {
  for (uint8_t byte : name.View()) {
    if (byte == '/' || byte < 0x20) return true;
  }
  return false;
}

// A run that ended without the user's choice keeps each file whose lines
// changed in NAME.save beside it: the written form of its lines, private.
// Adds them to what the folder is expected to hold.
std::string AddRecoveryFiles(FolderContents& expected, const FolderContents& after) {
  for (int i = 0; i < static_cast<int>(std::size(ScriptFiles)); ++i) {
    if (!LinesChangedSinceRead(i)) continue;
    const ShortText name = ScriptFileName(ScriptFiles[i], FileUse::ReadOrWrite);
    if (NamesNoFileHere(name)) continue;  // reported as not kept
    std::string kept = ResolveFileName(name, false).path + ".save";
    auto found = after.find(kept);
    if (found == after.end()) return "no " + kept;
    if (found->second != WrittenForm(ScriptFiles[i])) return kept + " is not the lines kept";
    struct stat status {};
    if (lstat(kept.c_str(), &status) != 0 || (status.st_mode & 07777) != 0600) {
      return kept + " is not private";
    }
    expected[kept] = found->second;
  }
  return "";
}

}  // namespace

void StartRunWatch() {
  Watch = RunWatch();
  AfterKeyRead = WatchKey;
}

std::string CheckRunEnd(int exitCode, const FolderContents& before, const FolderContents& after) {
  if (!Watch.fault.empty()) return Watch.fault;
  std::string keys = " after " + std::to_string(Watch.keysRead) + " keys";
  if (exitCode != 0) {
    // The user quit after a save that a movement name naming no file here
    // stopped: nothing written, nothing kept.
    if (exitCode != RunErrorNumber || !(RunErrorFile == MovementName()) ||
        !NamesNoFileHere(MovementName())) {
      return "exit code " + std::to_string(exitCode) + " (run-time error " +
             std::to_string(RunErrorNumber) + " on " + RunErrorFile.String() + ")" + keys;
    }
    std::string difference = FolderDifference(before, after);
    return difference.empty() ? "" : "a failed save changed files" + keys + ":\n" + difference;
  }
  bool timedOut = MonotonicMs() - Watch.lastKeyMs >= TimeoutGapMs;
  bool saves = !timedOut && Watch.changesMade && Watch.saveOnExit;
  if (!saves) {
    FolderContents expected = before;
    if (timedOut) {
      std::string fault = AddRecoveryFiles(expected, after);
      if (!fault.empty()) return "a run that timed out: " + fault + keys;
    }
    std::string difference = FolderDifference(expected, after);
    return difference.empty() ? "" : "files changed without a save" + keys + ":\n" + difference;
  }
  // Resolved in the folder as it stood before the save, as the save does; a
  // movement name that names one of the others replaces it last.
  constexpr size_t FileCount = std::size(ScriptFiles);
  const ScriptFile* saved = ScriptFiles;
  FolderContents expected = before;
  std::string paths[FileCount];
  for (size_t i = 0; i < FileCount; ++i) {
    paths[i] = ResolveFileName(ScriptFileName(saved[i], FileUse::ReadOrWrite), true).path;
    // The set replaced is kept as NAME.old, where there was a file.
    auto replaced = before.find(paths[i]);
    if (replaced != before.end()) expected[paths[i] + ".old"] = replaced->second;
    expected[paths[i]] = WrittenForm(saved[i]);
  }
  std::string difference = FolderDifference(expected, after);
  if (!difference.empty()) return "the save wrote other files" + keys + ":\n" + difference;
  for (size_t i = 0; i < FileCount; ++i) {
    bool replacedLater = false;
    for (size_t j = i + 1; j < FileCount; ++j)
      replacedLater = replacedLater || paths[j] == paths[i];
    if (!replacedLater && !WellFormed(after.at(paths[i]), saved[i].count)) {
      return "not " + std::to_string(saved[i].count) + " lines with CR LF: " + paths[i] + keys;
    }
  }
  return "";
}
