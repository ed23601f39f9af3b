// SPDX-License-Identifier: MIT
#include "app/usage_text.h"

#include <cstdio>

#include "platform/exit_codes.h"
#include "platform/program_end.h"

namespace {

const char UsageLines[] =
    "Usage: kytcfg [-C DIR | DIR] [--no-color] [--no-mouse]\n"
    "       kytcfg [-C DIR | DIR] --list [PREFIX...] [--by-line] [--names] [--json]\n"
    "       kytcfg [-C DIR | DIR] --get NAME... [--json]\n"
    "       kytcfg [-C DIR | DIR] --set NAME=VALUE... [--dry-run [--json]]\n"
    "       kytcfg [-C DIR | DIR] --set --from FILE [NAME=VALUE...] [--dry-run [--json]]\n"
    "       kytcfg [-C DIR | DIR] --set --stdin NAME... [--dry-run [--json]]\n"
    "       kytcfg [-C DIR | DIR] --diff DIR2|FILE [--by-line] [--json]\n"
    "       kytcfg [-C DIR | DIR] --check [--json]\n"
    "       (each of these also takes --show-secrets)\n"
    "       kytcfg -h | --help | -V | --version\n";

const char HelpText[] =
    "\n"
    "Edits the Kytheran script's files in DIR (the current folder by default):\n"
    "KYT.CFG, KYT.SPL, KYT.PVP, the movement file named in KYT.CFG and RELOG.KYT,\n"
    "with help lines from KYT.HLP. Needs a terminal of at least 80 x 24 (on 24\n"
    "rows the status line of the 25th is left out). Colours follow the terminal;\n"
    "NO_COLOR set to any value but empty, or --no-color, shows none.\n"
    "Changes are written back when you quit from the main menu; the lines\n"
    "written are then listed after the last screen. A save that fails asks\n"
    "what to do. Changes not saved when the program ends otherwise (SIGTERM,\n"
    "a hangup, the time limit) are kept in NAME.save beside each file. One\n"
    "kytcfg at a time edits a folder.\n"
    "\n"
    "On the screens, the New Line input edits with Left, Right, Home, End,\n"
    "Delete, Backspace, Ctrl-A, Ctrl-E, Ctrl-U and Ctrl-K, and takes a paste\n"
    "(its line breaks dropped); a click on an option acts as its key, the\n"
    "wheel pages the relog editor, and Ctrl-Z suspends the program.\n"
    "\n"
    "  --no-mouse         leave the mouse to the terminal: no clicks, the\n"
    "                     terminal's own selection without Shift\n"
    "\n"
    "Options (none but --no-color needs a terminal):\n"
    "  -C DIR             work in DIR\n"
    "  --list [PREFIX...] print each line of the files once: its field's name, a\n"
    "                     tab and its value (the password as stars, a tab and\n"
    "                     \"hidden\"); only the names that are a PREFIX or start\n"
    "                     with PREFIX. (kytcfg --list spells.1)\n"
    "  --by-line          with --list or --diff: the FILE.N names instead\n"
    "  --names            with --list: the names alone; reads no file\n"
    "  --get NAME...      print the values of the named lines, one a line\n"
    "  --set NAME=VALUE...\n"
    "                     set the lines and save all five files, all or nothing;\n"
    "                     when no byte changes, write nothing (\"no change\")\n"
    "  --from FILE        with --set: set every line of FILE (- for standard\n"
    "                     input), written as --list prints; blank lines and\n"
    "                     lines starting with # are passed over, and a hidden\n"
    "                     value is left as it is. (kytcfg -C a --list |\n"
    "                     kytcfg -C b --set --from -)\n"
    "  --dry-run          with --set: print what would change, write nothing\n"
    "  --stdin            with --set: each NAME given without =VALUE takes its\n"
    "                     value from a line of standard input, as typed (no\n"
    "                     escapes), so that a password stays out of the\n"
    "                     process list\n"
    "  --check            report every problem of the six files, one a line;\n"
    "                     exit 1 when there is one; writes nothing\n"
    "  --diff DIR2|FILE   print each line whose value differs from DIR2's, or\n"
    "                     from a list as --list prints it: name, a tab, this\n"
    "                     folder's value, a tab, the other's; exit 0 when none\n"
    "                     differs, 1 when one does. (kytcfg -C a --diff b)\n"
    "  --json             with --list, --get, --diff, --check or --set --dry-run:\n"
    "                     one JSON document (UTF-8); each value as \"text\", and\n"
    "                     as \"hex\" too when the text cannot show a byte of it\n"
    "  --show-secrets     show the password as it is, not as stars\n"
    "  --no-color         the screens without colour: bright texts bold\n"
    "  -h, --help         print this text\n"
    "  -V, --version      print the version\n"
    "  --                 end of the options: what follows is DIR, NAME or\n"
    "                     NAME=VALUE even when it starts with -\n"
    "\n"
    "Names: FILE.N is line N of config (KYT.CFG), movement (the movement file),\n"
    "spells (KYT.SPL), pvp (KYT.PVP) and relog (RELOG.KYT); every field also has\n"
    "the name of its label: config.handle, config.password, spells.1.mana,\n"
    "relog.25.put. kytcfg --list prints them all; kytcfg(1) explains them.\n"
    "Values are in the locale's character set, as the screens type them: under\n"
    "UTF-8, config.handle=Zo\xC3\xAB stores the PC's e with diaeresis; a\n"
    "character the PC set lacks is refused. Any byte may be written \\xNN, a\n"
    "backslash is \\\\; --list writes every byte the locale cannot show so.\n"
    "A value holds at most 255 bytes and no CR, LF, NUL or Ctrl-Z.\n";

void PrintExitCode(int code, const char* meaning) { std::printf("%5d  %s\n", code, meaning); }

}  // namespace

void PrintHelp() {
  std::fputs(UsageLines, stdout);
  std::fputs(HelpText, stdout);
  std::puts("\nExit codes:");
  for (const ExitCodeMeaning& row : ProgramExitCodes) PrintExitCode(row.code, row.meaning);
  for (const SignalExitCode& row : SignalExitCodes) PrintExitCode(row.code, row.meaning);
  std::puts("A failed file operation ends the program with its DOS error number:");
  for (int code : FileErrorExitCodes) PrintExitCode(code, DosErrorMeaning(code));
}

int ReportUsageMistake(const std::string& mistake) {
  std::fprintf(stderr, "kytcfg: %s\n%sTry 'kytcfg --help' for more.\n", mistake.c_str(),
               UsageLines);
  return ExitBadUsage;
}
