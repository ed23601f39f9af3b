// SPDX-License-Identifier: MIT
#include "app/option_table.h"

namespace {

const OptionRow Rows[] = {
    {OptionId::Folder, "-C", nullptr, "DIR", "work in DIR"},
    {OptionId::List, nullptr, "--list", nullptr,
     "print every name, a tab and its value, one a line"},
    {OptionId::Get, nullptr, "--get", "NAME...", "print the values of the named lines, one a line"},
    {OptionId::Set, nullptr, "--set", "NAME=VALUE...",
     "set the lines and save all five files, all or nothing"},
    {OptionId::DryRun, nullptr, "--dry-run", nullptr,
     "with --set: print what would change, write nothing"},
    {OptionId::Stdin, nullptr, "--stdin", nullptr,
     "with --set: each NAME given without =VALUE takes its\n"
     "value from a line of standard input, as typed (no\n"
     "escapes), so that a password stays out of the\n"
     "process list"},
    {OptionId::Check, nullptr, "--check", nullptr,
     "report every problem of the six files, one a line;\n"
     "exit 1 when there is one; writes nothing"},
    {OptionId::ShowSecrets, nullptr, "--show-secrets", nullptr,
     "show the password as it is, not as stars"},
    {OptionId::NoColour, nullptr, "--no-color", nullptr,
     "the screens without colour: bright texts bold"},
    {OptionId::NoMouse, nullptr, "--no-mouse", nullptr,
     "leave the mouse to the terminal: no clicks, the\n"
     "terminal's own selection without Shift"},
    {OptionId::Help, "-h", "--help", nullptr, "print this text"},
    {OptionId::Version, "-V", "--version", nullptr, "print the version"},
    {OptionId::EndOfOptions, nullptr, "--", nullptr,
     "end of the options: what follows is DIR, NAME or\n"
     "NAME=VALUE even when it starts with -"},
};

}  // namespace

const std::span<const OptionRow> OptionRows = Rows;

const OptionRow* FindOption(std::string_view spelling) {
  for (const OptionRow& row : OptionRows) {
    if ((row.shortName != nullptr && spelling == row.shortName) ||
        (row.longName != nullptr && spelling == row.longName))
      return &row;
  }
  return nullptr;
}
