// SPDX-License-Identifier: MIT
#include "app/script_files.h"

#include <cstring>
#include <iterator>
#include <string>

#include "app/kept_lines.h"
#include "app/loaded_lines.h"
#include "app/shown_file_names.h"
#include "console/pipe_output.h"
#include "platform/exit_codes.h"
#include "platform/file_services.h"
#include "platform/key_codes.h"
#include "platform/program_end.h"

uint8_t HelpRecord[HelpRecordSize];
bool ChangesMade = false;
std::vector<std::string> CaseTwinsFound;
bool NoPreviousSetKept = false;

namespace {

constexpr uint8_t CarriageReturn = 0x0D;
constexpr uint8_t LineFeed = 0x0A;

// Slot index of a kind: a length byte, then the text (a length above the
// slot's room is cut to the room).
ShortText HelpSlot(const HelpSlots& slots, int index) {
  if (index < 1 || index > slots.count) return ShortText();
  int offset = slots.offset + (index - 1) * slots.slotSize;
  int room = slots.slotSize - 1;
  int length = HelpRecord[offset] > room ? room : HelpRecord[offset];
  return ShortText::FromBytes(&HelpRecord[offset + 1], static_cast<size_t>(length));
}

// One line: bytes up to a CR or Ctrl-Z (left for the skip) or the end of
// the file, at most 255 of them. A lone LF ends the line too and is taken,
// so that files written on Unix keep their lines.
ScriptLine ReadOneLine(FileReader& reader) {
  ScriptLine line;
  for (;;) {
    int byte = PeekFileByte(reader);
    if (byte < 0 || byte == CarriageReturn || byte == CtrlZ) break;
    if (byte == LineFeed) {
      SkipFileByte(reader);
      return line;
    }
    if (line.length == ScriptLine::Capacity) break;
    line.Append(static_cast<uint8_t>(byte));
    SkipFileByte(reader);
  }
  // Skip the rest of the line and its end. A Ctrl-Z stays: the readable
  // text ends there, and every line after it is empty.
  const int end = SkipToLineEnd(reader);
  if (end == LineFeed || end == CarriageReturn) SkipFileByte(reader);
  if (end == CarriageReturn && PeekFileByte(reader) == LineFeed) SkipFileByte(reader);
  return line;
}

// What each file was when it was read or last saved: its identity on disk,
// to see whether another program changed it since, and its lines, to see
// which files hold changes not saved.
constexpr int FileCount = static_cast<int>(std::size(ScriptFiles));
FileIdentity IdentityWhenRead[FileCount];
KeptLines LinesWhenRead[FileCount];

int IndexOf(const ScriptFile& file) { return static_cast<int>(&file - ScriptFiles); }

void RememberAsRead(const ScriptFile& file, const FileIdentity& identity) {
  int index = IndexOf(file);
  IdentityWhenRead[index] = identity;
  KeepLines(LinesWhenRead[index], file.lines, file.count);
}

// Two files whose names differ only in case: which one the set means is
// not for the program to pick.
void StopIfTwins(const ScriptFile& file) {
  if (!NamesAFileHere(file, FileUse::ReadOrWrite)) return;
  CaseTwinsFound = CaseTwinsOf(file);
  if (CaseTwinsFound.empty()) return;
  WritePipe(LightRed + ShortText(CaseTwinsText(CaseTwinsFound)) + " differ only in case!");
  EndProgram(ExitFileMissing);
}

void StopIfMissing(const ScriptFile& file) {
  StopIfTwins(file);
  if (!MissingAtStartup(file)) return;
  ShortText name = ScriptFileName(file, FileUse::StartupTest);
  WritePipe(LightRed + ShownFileName(name) + " not found!");
  EndProgram(ExitFileMissing);
}

void ClearLines(const ScriptFile& file) {
  for (int i = 1; i <= file.count; ++i) file.lines[i] = ScriptLine();
}

FileIdentity ReadLinesFrom(const ShortText& fileName, ScriptLine* lines, int count) {
  FileReader reader;
  int errorNumber = OpenFileReader(reader, fileName);
  if (errorNumber != 0) StopWithRunError(errorNumber, fileName);
  errorNumber = ReadOpenedLines(reader, lines, count);
  if (errorNumber != 0) StopWithRunError(errorNumber, fileName);
  return reader.identity;
}

void ReadLinesOf(const ScriptFile& file) {
  ShortText name = ScriptFileName(file, FileUse::ReadOrWrite);
  RememberAsRead(file, ReadLinesFrom(name, file.lines, file.count));
}

// An optional file that is missing reads as empty lines.
void ReadIfPresent(const ScriptFile& file) {
  if (FileExists(ScriptFileName(file, FileUse::ReadOrWrite))) {
    ReadLinesOf(file);
  } else {
    ClearLines(file);
    RememberAsRead(file, FileIdentity());
  }
}

void TakeStartupStep(const StartupStep& step) {
  const ScriptFile& file = FileOf(step.file);
  switch (step.action) {
    case StartupAction::StopIfMissing: StopIfMissing(file); break;
    case StartupAction::Read:
      StopIfTwins(file);
      if (file.required) {
        ReadLinesOf(file);
      } else {
        ReadIfPresent(file);
      }
      break;
  }
}

}  // namespace

ShortText HelpLine(int index) { return HelpSlot(HelpLineSlots, index); }
ShortText ProblemText(int index) { return HelpSlot(ProblemSlots, index); }
ShortText SolutionText(int index) { return HelpSlot(SolutionSlots, index); }

std::vector<std::string> CaseTwinsOf(const ScriptFile& file) {
  std::vector<std::string> twins = NamesLike(ScriptFileName(file, FileUse::ReadOrWrite));
  if (twins.size() < 2) twins.clear();
  return twins;
}

std::string CaseTwinsText(const std::vector<std::string>& twins) {
  std::string text;
  for (size_t i = 0; i < twins.size(); ++i) {
    if (i > 0) text += i + 1 == twins.size() ? " and " : ", ";
    text += EscapedFileName(ShortText(twins[i]));
  }
  return text;
}

ShortText NameOnDisk(const ShortText& name) {
  if (!IsPlainFileName(name)) return name;
  ResolvedName resolved = ResolveFileName(name, false);
  if (resolved.errorNumber != 0 || resolved.path.empty()) return name;
  return ShortText(resolved.path);
}

bool FileExists(const ShortText& name) {
  int errorNumber = TryOpenFile(name);
  return errorNumber != DosFileNotFound && errorNumber != DosPathNotFound;
}

std::string FileBytesOf(const ScriptFile& file) {
  std::string bytes;
  for (int i = 1; i <= file.count; ++i) {
    bytes += file.lines[i].View();
    bytes += "\r\n";
  }
  return bytes;
}

int ReadOpenedLines(FileReader& reader, ScriptLine* lines, int count) {
  for (int i = 1; i <= count; ++i) lines[i] = ReadOneLine(reader);
  return CloseFileReader(reader);
}

void ReadScriptLines(const ShortText& fileName, ScriptLine* lines, int count) {
  ReadLinesFrom(fileName, lines, count);
}

void LoadScriptFiles() {
  const TestedFilesKept kept;
  for (const StartupStep& step : StartupSteps) TakeStartupStep(step);
  KeepLinesAsLoaded();
}

void LoadMovementFile() { ReadLinesOf(FileOf(ScriptFileId::Movements)); }

void ReloadMovementFile() {
  const ScriptFile& file = FileOf(ScriptFileId::Movements);
  if (NamesAFileHere(file, FileUse::ReadOrWrite)) {
    ReadIfPresent(file);
  } else {
    ClearLines(file);
    RememberAsRead(file, FileIdentity());
  }
}

bool NamesAFileHere(const ScriptFile& file, FileUse use) {
  return FileNameFits(file, ConfigLines[MovementNameLine]) &&
         IsPlainFileName(ScriptFileName(file, use));
}

bool MissingAtStartup(const ScriptFile& file) {
  return !NamesAFileHere(file, FileUse::StartupTest) ||
         !FileExists(ScriptFileName(file, FileUse::StartupTest));
}

namespace {

// A name that would lead out of the folder, or that the system would cut
// at a NUL, stops the save before any file is written; so do two files
// whose names differ only in case. One listing of the folder answers all.
FileFailure RefusedNames() {
  const FolderListingHeld held;
  const ScriptFile& movements = FileOf(ScriptFileId::Movements);
  if (!NamesAFileHere(movements, FileUse::ReadOrWrite)) {
    return {DosPathNotFound, ScriptFileName(movements, FileUse::ReadOrWrite)};
  }
  for (const ScriptFile& file : ScriptFiles) {
    if (!CaseTwinsOf(file).empty()) {
      return {DosAccessDenied, ScriptFileName(file, FileUse::ReadOrWrite)};
    }
  }
  return {};
}

}  // namespace

FileFailure SaveScriptFiles() {
  if (!ChangesMade) return {};
  if (FileFailure refused = RefusedNames(); refused.errorNumber != 0) return refused;
  // Written as one set: a failure leaves every file as it was, so the
  // script never meets a new KYT.CFG beside an old movement file.
  std::string bytes[FileCount];
  FileContent files[FileCount];
  for (int i = 0; i < FileCount; ++i) {
    const ScriptFile& file = ScriptFiles[i];
    bytes[i] = FileBytesOf(file);
    files[i] = {ScriptFileName(file, FileUse::ReadOrWrite), bytes[i]};
  }
  // The set replaced is kept as the NAME.old set, for --undo.
  FileFailure failure = SaveFileSet(files, FileCount, true);
  if (failure.errorNumber != 0) return failure;
  NoPreviousSetKept = failure.keptNoPreviousSet;
  ChangesMade = false;
  for (int i = 0; i < FileCount; ++i) RememberAsRead(ScriptFiles[i], IdentifyFile(files[i].name));
  return failure;  // no error; keptNoPreviousSet tells the rest
}

int NextFileChangedOnDisk(int from) {
  const FolderListingHeld held;
  for (int i = from < 0 ? 0 : from; i < FileCount; ++i) {
    const ScriptFile& file = ScriptFiles[i];
    if (!NamesAFileHere(file, FileUse::ReadOrWrite)) continue;  // the save refuses it anyway
    if (ChangedSinceRead(ScriptFileName(file, FileUse::ReadOrWrite), IdentityWhenRead[i])) return i;
  }
  return -1;
}

bool LinesChangedSinceRead(int index) {
  const ScriptFile& file = ScriptFiles[index];
  return !SameAsKept(LinesWhenRead[index], file.lines, file.count);
}

void LoadHelpFile() {
  // Read only: the help file is never written, and may be read-only.
  int errorNumber = ReadFileRecord(HelpFileName, HelpRecord, HelpRecordSize);
  if (errorNumber != 0) StopWithRunError(errorNumber, HelpFileName);
}

void ClearScriptTables() {
  CaseTwinsFound.clear();
  for (const ScriptFile& file : ScriptFiles) {
    ClearLines(file);
    RememberAsRead(file, FileIdentity());
  }
  std::memset(HelpRecord, 0, sizeof HelpRecord);
  ChangesMade = false;
}
