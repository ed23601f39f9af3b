// SPDX-License-Identifier: MIT
#include "app/option_table.h"

namespace {

// Holds the command line's options as one constant table and looks an option up by its exact
// spelling. FindOption walks OptionRows, a view of the Rows array, and hands back a pointer to the
// matching row, whose id tells the caller which option was typed. Other code sees the view, while
// the array itself stays private here. Nothing changes once the program runs, so no call has to
// come first.
const OptionRow Rows[] = {
    {OptionId::Folder, "-C", nullptr, "DIR", "work in DIR"},
    {OptionId::List, nullptr, "--list", "PREFIX...",
     "print each line of the files once: its field's name,\n"
     "a tab and its value (the password as stars, a tab\n"
     "and \"hidden\"); PREFIX, which may be left out,\n"
     "keeps the names that are it or start with it and a\n"
     "dot (--list spells.1)"},
    {OptionId::ByLine, nullptr, "--by-line", nullptr,
     "with --list or --diff: the lines' FILE.N names"},
    {OptionId::Names, nullptr, "--names", nullptr, "with --list: the names alone; reads no file"},
    {OptionId::Get, nullptr, "--get", "NAME...", "print the values of the named lines, one a line"},
    {OptionId::Set, nullptr, "--set", "NAME=VALUE...",
     "set the lines and save all five files, all or\n"
     "nothing; when no byte changes, write nothing and\n"
     "say \"no change\""},
    {OptionId::From, nullptr, "--from", "FILE",
     "with --set: set every line of FILE (- for standard\n"
     "input) written as --list prints; blank lines and\n"
     "lines starting with # are passed over, a hidden\n"
     "value is left as it is (kytcfg -C ann --list |\n"
     "kytcfg -C bob --set --from -)"},
    {OptionId::DryRun, nullptr, "--dry-run", nullptr,
     "with --set, --recover or --undo: print what would\n"
     "change, write and remove nothing"},
    {OptionId::Stdin, nullptr, "--stdin", nullptr,
     "with --set: each NAME given without =VALUE takes its\n"
     "value from a line of standard input, as typed (in\n"
     "the locale's characters, no escapes), so that a\n"
     "password stays out of the process list"},
    {OptionId::Diff, nullptr, "--diff", "OTHER",
     "print each line whose value differs from OTHER's, a\n"
     "folder or a FILE as --list prints it: its name, a\n"
     "tab, this folder's value, a tab, the other's; exit 0\n"
     "when none differs, 1 when one does (-C ann --diff bob)"},
    {OptionId::Check, nullptr, "--check", nullptr,
     "report every problem of the six files (recovery files\n"
     "among them), one a line; exit 1 when there is one;\n"
     "writes nothing"},
    {OptionId::Recover, nullptr, "--recover", nullptr,
     "print what the recovery files (NAME.save) would change:\n"
     "the file kept, the name, the value in the file and the\n"
     "value kept, tab-separated; writes nothing"},
    {OptionId::Apply, nullptr, "--apply", nullptr,
     "with --recover: save the newest of each file's recovery\n"
     "files into the set, all or nothing, then remove them"},
    {OptionId::Discard, nullptr, "--discard", nullptr, "with --recover: remove the recovery files"},
    {OptionId::Undo, nullptr, "--undo", nullptr,
     "swap the set and the previous one every save keeps\n"
     "as NAME.old, all or nothing (again: redo)"},
    {OptionId::Json, nullptr, "--json", nullptr,
     "with --list, --get, --diff, --check, --recover or\n"
     "--set --dry-run: one JSON document (UTF-8), each value\n"
     "as \"text\", and as \"hex\" too when the text cannot\n"
     "show a byte of it"},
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

// The header's extern declaration gives this const object external linkage; without it the name
// would be local to this file. The span takes its length from the array, so a new row needs no
// count changed.
const std::span<const OptionRow> OptionRows = Rows;

// Returns the first row whose short or long name equals the whole of spelling, case included. "-h"
// and "--help" both end at the Help row, while "--lis", "--list=x" and an empty spelling match
// none. The pointer leads into the constant table, so it stays valid and is not the caller's to
// free.
const OptionRow* FindOption(std::string_view spelling) {
  // Rows are searched by name and cannot be indexed by OptionId, because the orders differ: Undo
  // follows Check in the enum, but Recover, Apply and Discard stand between them here.
  for (const OptionRow& row : OptionRows) {
    // Comparing a string_view with a null pointer would read through it, so each null test must
    // stay before its comparison. Folder has no long name and List no short one, so both tests are
    // needed.
    if ((row.shortName != nullptr && spelling == row.shortName) ||
        (row.longName != nullptr && spelling == row.longName))
      return &row;
  }
  // A plain argument such as a folder's name ends here too, as does a misspelt option.
  return nullptr;
}
