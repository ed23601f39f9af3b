// SPDX-License-Identifier: MIT
#include "app/usage_text.h"

#include <cstdio>
#include <string>

#include "app/option_table.h"
#include "platform/exit_codes.h"
#include "platform/program_end.h"

namespace {

// PrintHelp sends this to stdout and ReportUsageMistake to stderr. Both write their next text
// directly behind it, so it has to end with a line feed.
const char UsageLines[] =
    "Usage: kytcfg [-C DIR | DIR] [--no-color] [--no-mouse]\n"
    "       kytcfg [-C DIR | DIR] --list [PREFIX...] [--by-line] [--names] [--json]\n"
    "       kytcfg [-C DIR | DIR] --get NAME... [--json]\n"
    "       kytcfg [-C DIR | DIR] --set NAME=VALUE... [--dry-run [--json]]\n"
    "       kytcfg [-C DIR | DIR] --set --from FILE [NAME=VALUE...] [--dry-run]\n"
    "       kytcfg [-C DIR | DIR] --set --stdin NAME... [--dry-run [--json]]\n"
    "       kytcfg [-C DIR | DIR] --diff OTHER [--by-line] [--json]\n"
    "       kytcfg [-C DIR | DIR] --check [--json]\n"
    "       kytcfg [-C DIR | DIR] --recover [--json]\n"
    "       kytcfg [-C DIR | DIR] --recover --apply [--dry-run [--json]]\n"
    "       kytcfg [-C DIR | DIR] --recover --discard [--dry-run]\n"
    "       kytcfg [-C DIR | DIR] --undo [--dry-run]\n"
    "       (each of these also takes --show-secrets)\n"
    "       kytcfg -h | --help | -V | --version\n";

// The empty first line sets this apart from UsageLines, and the last line is the heading of the
// option rows, so PrintHelp must print those rows directly after it.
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
    "a hangup, the time limit) are kept in NAME.save beside each file; the\n"
    "next start offers them back (take in, keep, delete), and --recover does\n"
    "so from a script. Every save keeps the set it replaced as NAME.old beside\n"
    "each file: --undo goes back to it. One kytcfg at a time edits a folder.\n"
    "\n"
    "On the screens, the New Line input edits with Left, Right, Home, End,\n"
    "Delete, Backspace, Ctrl-A, Ctrl-E, Ctrl-U and Ctrl-K, and takes a paste\n"
    "(its line breaks dropped); a click on an option acts as its key, the\n"
    "wheel pages the relog editor, and Ctrl-Z suspends the program.\n"
    "\n"
    "Options (--no-color and --no-mouse are for the screens; the others need\n"
    "no terminal):\n";

// The two bytes after "Zo" are the UTF-8 form of U+00EB and are written as they are, whatever the
// locale. The space behind them matters: a hex escape in C++ takes in every hex digit that follows
// it.
const char NamesText[] =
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

// Codes are set flush right in five columns, so that the three lists PrintHelp prints one after
// the other line up.
void PrintExitCode(int code, const char* meaning) { std::printf("%5d  %s\n", code, meaning); }

// The name column of an option's row: "-C DIR", "-h, --help", "--get NAME...".
std::string OptionShown(const OptionRow& row) {
  // Either name may be null, and the comma appears only when both are there.
  std::string shown = row.shortName != nullptr ? row.shortName : "";
  // The std::string around longName makes the plus join text; between two char pointers it would
  // not compile.
  if (row.longName != nullptr) shown += (shown.empty() ? "" : ", ") + std::string(row.longName);
  if (row.argument != nullptr) shown += std::string(" ") + row.argument;
  return shown;
}

// Two spaces, the name in a column of 18, the text beside it; a longer
// name stands on a line of its own, and each line of the text below the
// one before.
void PrintOption(const OptionRow& row) {
  const std::string shown = OptionShown(row);
  // As wide as the two leading spaces, the padded name and the space after it: 2 + 18 + 1 = 21. It
  // has to change together with the column width in the format below.
  const char* gap = "                     ";
  // A name of 17 characters still leaves two spaces before its text; one of 18 already goes on a
  // line of its own.
  if (shown.size() > 17)
    std::printf("  %s\n%s", shown.c_str(), gap);
  else
    std::printf("  %-18s ", shown.c_str());
  // Written byte by byte so that each line feed inside the help text can be followed by the
  // indent. The text should not end in a line feed itself, or a row of blanks would follow it.
  for (const char* text = row.help; *text != '\0'; ++text) {
    std::putchar(*text);
    if (*text == '\n') std::fputs(gap, stdout);
  }
  std::putchar('\n');
}

}  // namespace

// Options and exit codes are taken from their tables, so a row added to a table shows up here
// without a change to the fixed texts.
void PrintHelp() {
  std::fputs(UsageLines, stdout);
  std::fputs(HelpText, stdout);
  for (const OptionRow& row : OptionRows) PrintOption(row);
  std::fputs(NamesText, stdout);
  // puts adds a line feed of its own, unlike the fputs calls above, so only the empty line before
  // the heading is spelled out.
  std::puts("\nExit codes:");
  for (const ExitCodeMeaning& row : ProgramExitCodes) PrintExitCode(row.code, row.meaning);
  for (const SignalExitCode& row : SignalExitCodes) PrintExitCode(row.code, row.meaning);
  std::puts("A failed file operation ends the program with its DOS error number:");
  // This table holds bare numbers; the wording for each is looked up by DosErrorMeaning.
  for (int code : FileErrorExitCodes) PrintExitCode(code, DosErrorMeaning(code));
}

// The mistake is passed as an argument and not as the format, so a percent sign in it is printed
// as it stands. The exit code is returned for the caller to end with; nothing here ends the
// program.
int ReportUsageMistake(const std::string& mistake) {
  std::fprintf(stderr, "kytcfg: %s\n%sTry 'kytcfg --help' for more.\n", mistake.c_str(),
               UsageLines);
  return ExitBadUsage;
}
