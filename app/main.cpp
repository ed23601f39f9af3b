// kytcfg: the configurator of the Kytheran script, run in the folder that
// holds the script's files.
#include <cstdio>
#include <cstring>
#include <string>

#include "app/folder_session.h"
#include "app/main_menu.h"
#include "app/recovery_files.h"
#include "console/console_start.h"
#include "kytcfg_version.h"
#include "platform/exit_codes.h"
#include "platform/file_services.h"
#include "platform/program_end.h"
#include "terminal/terminal.h"

namespace {

const char HelpText[] = "Usage: kytcfg [--help | --version]\n"
                        "\n"
                        "Edits the Kytheran script's files in the current folder: KYT.CFG,\n"
                        "KYT.SPL, KYT.PVP, the movement file named in KYT.CFG and RELOG.KYT,\n"
                        "with help lines from KYT.HLP. Needs a terminal of at least 80 x 25.\n"
                        "Changes are written back when you quit from the main menu; a save\n"
                        "that fails asks what to do. Changes not saved when the program ends\n"
                        "otherwise (SIGTERM, a hangup, the time limit) are kept in NAME.save\n"
                        "beside each file. One kytcfg at a time edits a folder.\n";

void PrintExitCode(int code, const char* meaning) { std::printf("%5d  %s\n", code, meaning); }

void PrintHelp() {
  std::fputs(HelpText, stdout);
  std::puts("\nExit codes:");
  for (const ExitCodeMeaning& row : ProgramExitCodes) PrintExitCode(row.code, row.meaning);
  std::puts("A failed file operation ends the program with its DOS error number:");
  for (int code : FileErrorExitCodes) PrintExitCode(code, DosErrorMeaning(code));
}

int Usage(const char* argument) {
  std::fprintf(stderr, "kytcfg: unknown argument '%s'\nUsage: kytcfg [--help | --version]\n",
               argument);
  return ExitBadUsage;
}

}  // namespace

int main(int argc, char** argv) {
  OpenStandardDescriptors();
  if (argc > 2) return Usage(argv[2]);
  if (argc == 2) {
    if (std::strcmp(argv[1], "--help") == 0) {
      PrintHelp();
      return ExitDone;
    }
    if (std::strcmp(argv[1], "--version") == 0) {
      std::printf("kytcfg %s\n", KytcfgVersion);
      return ExitDone;
    }
    return Usage(argv[1]);
  }
  int folderTaken = TakeScriptFolder();
  if (folderTaken != 0) return folderTaken;
  std::string whyNot;
  if (!StartTerminal(whyNot)) {
    std::fprintf(stderr, "kytcfg: %s\n", whyNot.c_str());
    return ExitBadUsage;
  }
  InitConsole();
  int exitCode = RunProgram(RunConfigurator);
  if (RunErrorNumber != 0) std::fprintf(stderr, "%s\n", RunErrorReport().c_str());
  for (const std::string& note : RecoveryNotes) std::fprintf(stderr, "%s\n", note.c_str());
  return exitCode;
}
