#include "app/script_files.h"

#include <cstring>
#include <string>

#include "console/pipe_output.h"
#include "platform/file_services.h"
#include "platform/program_end.h"

ScriptLine ConfigLines[28 + 1];
ScriptLine SpellLines[15 + 1];
ScriptLine PvpLines[2 + 1];
ScriptLine MovementLines[9 + 1];
ScriptLine RelogLines[50 + 1];
uint8_t HelpRecord[HelpRecordSize];
bool ChangesMade = false;

namespace {

constexpr uint8_t CarriageReturn = 0x0D;
constexpr uint8_t LineFeed = 0x0A;
constexpr uint8_t CtrlZ = 0x1A;

// A slot of the help record: a length byte, then the text.
ShortText HelpSlot(int offset, int capacity) {
  int length = HelpRecord[offset] > capacity ? capacity : HelpRecord[offset];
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

// The bytes of a written file: exactly count lines, each with CR LF.
std::string LinesAsFileBytes(const ScriptLine* lines, int count) {
  std::string bytes;
  for (int i = 1; i <= count; ++i) {
    bytes += lines[i].View();
    bytes += "\r\n";
  }
  return bytes;
}

ShortText MovementFileName(const char* extension) { return ConfigLines[2] + extension; }

void StopIfMissing(const ShortText& name) {
  if (FileExists(name)) return;
  WritePipe("|\x0c" + name + " not found!");
  EndProgram(1);
}

void ClearLines(ScriptLine* lines, int count) {
  for (int i = 1; i <= count; ++i) lines[i] = ScriptLine();
}

}  // namespace

ShortText HelpLine(int index) {
  if (index < 1 || index > 50) return ShortText();
  return HelpSlot((index - 1) * 80, 79);
}

ShortText ProblemText(int index) {
  if (index < 1 || index > 20) return ShortText();
  return HelpSlot(4000 + (index - 1) * 40, 39);
}

ShortText SolutionText(int index) {
  if (index < 1 || index > 20) return ShortText();
  return HelpSlot(4800 + (index - 1) * 40, 39);
}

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
  // Every required file is looked for before anything is read.
  StopIfMissing("KYT.CFG");
  StopIfMissing("KYT.PVP");
  StopIfMissing("KYT.SPL");
  ReadScriptLines("KYT.CFG", ConfigLines, 28);
  ReadScriptLines("KYT.SPL", SpellLines, 15);
  ReadScriptLines("KYT.PVP", PvpLines, 2);
  StopIfMissing(MovementFileName(".MOV"));
  LoadMovementFile();
  if (FileExists("RELOG.KYT")) {
    ReadScriptLines("RELOG.KYT", RelogLines, 50);
  } else {
    ClearLines(RelogLines, 50);
  }
}

void LoadMovementFile() { ReadScriptLines(MovementFileName(".mov"), MovementLines, 9); }

void ReloadMovementFile() {
  if (FileExists(MovementFileName(".mov"))) {
    LoadMovementFile();
  } else {
    ClearLines(MovementLines, 9);
  }
}

void SaveScriptFiles() {
  if (!ChangesMade) return;
  ChangesMade = false;
  // Written as one set: a failure leaves all five files as they were, so
  // the script never meets a new KYT.CFG beside an old movement file.
  const std::string bytes[5] = {
      LinesAsFileBytes(ConfigLines, 28), LinesAsFileBytes(SpellLines, 15),
      LinesAsFileBytes(PvpLines, 2),     LinesAsFileBytes(MovementLines, 9),
      LinesAsFileBytes(RelogLines, 50),
  };
  const FileContent files[5] = {
      {"KYT.CFG", bytes[0]},   {"KYT.SPL", bytes[1]},
      {"KYT.PVP", bytes[2]},   {MovementFileName(".mov"), bytes[3]},
      {"RELOG.KYT", bytes[4]},
  };
  FileFailure failure = SaveFileSet(files, 5);
  if (failure.errorNumber != 0) StopWithRunError(failure.errorNumber, failure.fileName);
}

void LoadHelpFile() {
  // Read only: the help file is never written, and may be read-only.
  int errorNumber = ReadFileRecord("KYT.HLP", HelpRecord, HelpRecordSize);
  if (errorNumber != 0) StopWithRunError(errorNumber, "KYT.HLP");
}

void ClearScriptTables() {
  ClearLines(ConfigLines, 28);
  ClearLines(SpellLines, 15);
  ClearLines(PvpLines, 2);
  ClearLines(MovementLines, 9);
  ClearLines(RelogLines, 50);
  std::memset(HelpRecord, 0, sizeof HelpRecord);
  ChangesMade = false;
}
