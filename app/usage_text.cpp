#include "app/usage_text.h"

#include <cstdio>

#include "app/command_line.h"
#include "platform/exit_codes.h"
#include "platform/program_end.h"

namespace {

const char HelpText[] =
    "\n"
    "Edits the Kytheran script's files in DIR (the current folder by default):\n"
    "KYT.CFG, KYT.SPL, KYT.PVP, the movement file named in KYT.CFG and RELOG.KYT,\n"
    "with help lines from KYT.HLP. Needs a terminal of at least 80 x 25.\n"
    "Changes are written back when you quit from the main menu.\n"
    "\n"
    "Options (no terminal needed):\n"
    "  -C DIR             work in DIR\n"
    "  --list             print every line's name, a tab and its value\n"
    "  --get NAME...      print the values of the named lines, one a line\n"
    "  --set NAME=VALUE...\n"
    "                     set the lines and save all five files, all or nothing\n"
    "  --dry-run          with --set: print what would change, write nothing\n"
    "  --check            report every problem of the files, one a line;\n"
    "                     exit 1 when there is one\n"
    "  --show-secrets     show the password as it is, not as stars\n"
    "  -h, --help         print this text\n"
    "  -V, --version      print the version\n"
    "  --                 end of the options\n"
    "\n"
    "Names: FILE.N for line N of config, movement, spells, pvp and relog, and the\n"
    "fields' labels (config.handle, spells.1.mana, relog.25.put; see kytcfg(1)).\n"
    "Values: a byte that is not printable ASCII is \\xNN, a backslash \\\\.\n";

void PrintExitCode(int code, const char* meaning) { std::printf("%5d  %s\n", code, meaning); }

}  // namespace

void PrintHelp() {
  std::printf("%s\n", UsageLine);
  std::fputs(HelpText, stdout);
  std::puts("\nExit codes:");
  for (const ExitCodeMeaning& row : ProgramExitCodes) PrintExitCode(row.code, row.meaning);
  std::puts("A failed file operation ends the program with its DOS error number:");
  for (int code : FileErrorExitCodes) PrintExitCode(code, DosErrorMeaning(code));
}

int ReportUsageMistake(const std::string& mistake) {
  std::fprintf(stderr, "kytcfg: %s\n%s\n", mistake.c_str(), UsageLine);
  return ExitBadUsage;
}
