// SPDX-License-Identifier: MIT
#include "app/script_files.h"

#include <cstring>
#include <iterator>
#include <string>

#include "app/loaded_lines.h"
#include "console/pipe_output.h"
#include "platform/exit_codes.h"
#include "platform/file_services.h"
#include "platform/program_end.h"

uint8_t HelpRecord[HelpRecordSize];
bool ChangesMade = false;

namespace {

constexpr uint8_t CarriageReturn = 0x0D;
constexpr uint8_t LineFeed = 0x0A;
constexpr uint8_t CtrlZ = 0x1A;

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
  for (;;) {
    int byte = PeekFileByte(reader);
    if (byte < 0 || byte == CtrlZ) break;
    SkipFileByte(reader);
    if (byte == LineFeed) break;
    if (byte == CarriageReturn) {
      if (PeekFileByte(reader) == LineFeed) SkipFileByte(reader);
      break;
    }
  }
  return line;
}

// The bytes of a written file: exactly count lines, each with CR LF.
std::string LinesAsFileBytes(const ScriptLine* lines, int count) {
  std::string bytes;
  for (int i = 1; i <= count; ++i) {
    bytes += lines[i].View();
    bytes += "\r\n";
  }
  return bytes;
}

void StopIfMissing(const ShortText& name) {
  if (FileExists(name)) return;
  WritePipe(LightRed + name + " not found!");
  EndProgram(ExitFileMissing);
}

void ClearLines(const ScriptFile& file) {
  for (int i = 1; i <= file.count; ++i) file.lines[i] = ScriptLine();
}

void ReadLinesOf(const ScriptFile& file) {
  ReadScriptLines(ScriptFileName(file, FileUse::ReadOrWrite), file.lines, file.count);
}

// An optional file that is missing reads as empty lines.
void ReadIfPresent(const ScriptFile& file) {
  if (FileExists(ScriptFileName(file, FileUse::ReadOrWrite))) {
    ReadLinesOf(file);
  } else {
    ClearLines(file);
  }
}

void TakeStartupStep(const StartupStep& step) {
  const ScriptFile& file = FileOf(step.file);
  switch (step.action) {
    case StartupAction::StopIfMissing:
      StopIfMissing(ScriptFileName(file, FileUse::StartupTest));
      break;
    case StartupAction::Read:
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

bool FileExists(const ShortText& name) {
  int errorNumber = TryOpenFile(name);
  return errorNumber != DosFileNotFound && errorNumber != DosPathNotFound;
}

void ReadScriptLines(const ShortText& fileName, ScriptLine* lines, int count) {
  FileReader reader;
  int errorNumber = OpenFileReader(reader, fileName);
  if (errorNumber != 0) StopWithRunError(errorNumber, fileName);
  for (int i = 1; i <= count; ++i) lines[i] = ReadOneLine(reader);
  errorNumber = CloseFileReader(reader);
  if (errorNumber != 0) StopWithRunError(errorNumber, fileName);
}

void LoadScriptFiles() {
  for (const StartupStep& step : StartupSteps) TakeStartupStep(step);
  KeepLinesAsLoaded();
}

void LoadMovementFile() { ReadLinesOf(FileOf(ScriptFileId::Movements)); }

void ReloadMovementFile() { ReadIfPresent(FileOf(ScriptFileId::Movements)); }

void SaveScriptFiles() {
  if (!ChangesMade) return;
  ChangesMade = false;
  // Written as one set: a failure leaves every file as it was, so the
  // script never meets a new KYT.CFG beside an old movement file.
  constexpr size_t FileCount = std::size(ScriptFiles);
  std::string bytes[FileCount];
  FileContent files[FileCount];
  for (size_t i = 0; i < FileCount; ++i) {
    const ScriptFile& file = ScriptFiles[i];
    bytes[i] = LinesAsFileBytes(file.lines, file.count);
    files[i] = {ScriptFileName(file, FileUse::ReadOrWrite), bytes[i]};
  }
  FileFailure failure = SaveFileSet(files, static_cast<int>(FileCount));
  if (failure.errorNumber != 0) StopWithRunError(failure.errorNumber, failure.fileName);
}

void LoadHelpFile() {
  // Read only: the help file is never written, and may be read-only.
  int errorNumber = ReadFileRecord(HelpFileName, HelpRecord, HelpRecordSize);
  if (errorNumber != 0) StopWithRunError(errorNumber, HelpFileName);
}

void ClearScriptTables() {
  for (const ScriptFile& file : ScriptFiles) ClearLines(file);
  std::memset(HelpRecord, 0, sizeof HelpRecord);
  ChangesMade = false;
}
