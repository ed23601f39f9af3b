// SPDX-License-Identifier: MIT
// kytcfg: the configurator of the Kytheran script, run in the folder that
// holds the script's files, on the screen or from a script.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/changed_lines.h"
#include "app/command_line.h"
#include "app/field_commands.h"
#include "app/folder_session.h"
#include "app/main_menu.h"
#include "app/program_report.h"
#include "app/recover_command.h"
#include "app/recovery_files.h"
#include "app/script_files.h"
#include "app/set_check.h"
#include "app/undo_command.h"
#include "app/usage_text.h"
#include "app/value_text.h"
#include "console/console_start.h"
#include "kytcfg_version.h"
#include "platform/exit_codes.h"
#include "platform/file_services.h"
#include "platform/program_end.h"
#include "terminal/terminal.h"

namespace {

int RunScreens(const CommandLine& line) {
  HoldStartupListing();  // released once the recovery files are found
  int folderTaken = TakeScriptFolder();
  if (folderTaken != 0) return folderTaken;
  std::string whyNot;
  if (!StartTerminal(whyNot, TerminalWishes{line.noColour, line.mouse})) {
    // The reason may quote TERM, which is anything the environment holds.
    std::fprintf(stderr, "kytcfg: %s\n", EscapedText(whyNot).c_str());
    return ExitBadUsage;
  }
  InitConsole();
  int exitCode = RunProgram(RunConfigurator);
  // A change that no recovery file could keep must not end with the code
  // that says it was kept.
  if (RecoveryLostError != 0) exitCode = RecoveryLostError;
  // The terminal is back to normal and shows the last screen; what was
  // written follows it.
  ReportProgramEnd(exitCode);
  for (const std::string& note : RecoveryNotes) std::fprintf(stderr, "%s\n", note.c_str());
  if (NoPreviousSetKept) SayNoPreviousSetKept();
  if (SavedOnQuitting && exitCode != ExitDone && SavedAtTheEnd(exitCode)) {
    std::fprintf(stderr, "kytcfg: the save was completed before a signal ended the program\n");
  }
  if (SavedAtTheEnd(exitCode)) {
    for (const std::string& report : ChangedLineReports(line.showSecrets))
      std::printf("%s\n", report.c_str());
  }
  return exitCode;
}

// The other side of --diff, opened before the folder is entered, since its
// name is relative to where kytcfg was started; -1 with the message said.
int OpenDiffTarget(const std::string& target) {
  int descriptor = target == "-" ? fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 3)
                                 : open(target.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) {
    std::fprintf(stderr, "kytcfg: cannot read '%s' for --diff: %s\n", ArgumentShown(target).c_str(),
                 std::strerror(errno));
  }
  return descriptor;
}

int RunAsAsked(const CommandLine& line) {
  if (line.mode == RunMode::Help) {
    PrintHelp();
    return ExitDone;
  }
  if (line.mode == RunMode::Version) {
    std::printf("kytcfg %s\n", KytcfgVersion);
    return ExitDone;
  }
  UseCharacterSet({LocaleTextOfPcByte, Utf8TextOfPcByte, PcByteOfLocaleText});
  ChooseLocaleCharacters();
  int diffTarget = line.mode == RunMode::Diff ? OpenDiffTarget(line.diffTarget) : -1;
  if (line.mode == RunMode::Diff && diffTarget < 0) return ExitBadUsage;
  if (!OpenListToSet(line)) return ExitBadUsage;
  std::string why;
  if (!EnterFolder(line.folder, why)) {
    std::fprintf(stderr, "kytcfg: %s\n", why.c_str());
    return ExitBadUsage;
  }
  switch (line.mode) {
    case RunMode::List: return RunListCommand(line);
    case RunMode::Get: return RunGetCommand(line);
    case RunMode::Set: return RunSetCommand(line);
    case RunMode::Check: return RunCheckCommand(line.json);
    case RunMode::Diff: return RunDiffCommand(line, diffTarget);
    case RunMode::Recover: return RunRecoverCommand(line);
    case RunMode::Undo: return RunUndoCommand(line);
    default: return RunScreens(line);
  }
}

}  // namespace

namespace {

// Room for all a command prints (a --list --json of the samples is about
// 10 KB), so that its one write happens in WithOutputWritten's flush, where
// a failure's cause can still be told.
char standardOutputBuffer[64 * 1024];

}  // namespace

int main(int argc, char** argv) {
  OpenStandardDescriptors();
  std::setvbuf(stdout, standardOutputBuffer, _IOFBF, sizeof standardOutputBuffer);
  CommandLine line = ParseCommandLine(argc, argv);
  int exitCode = line.error.empty() ? RunAsAsked(line) : ReportUsageMistake(line.error);
  return WithOutputWritten(exitCode);
}
