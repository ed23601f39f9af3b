// SPDX-License-Identifier: MIT
#pragma once
// Every option of the command line, once: how it is spelt, what it takes
// and its lines in --help. The parser and --help read it, and a check test
// holds the manual page and the docs against it.
#include <cstdint>
#include <span>
#include <string_view>

enum class OptionId : uint8_t {
  Folder,
  List,
  ByLine,
  Names,
  Get,
  Set,
  From,
  DryRun,
  Stdin,
  Diff,
  Check,
  Undo,
  Json,
  Recover,
  Apply,
  Discard,
  ShowSecrets,
  NoColour,
  NoMouse,
  Help,
  Version,
  EndOfOptions,
};

struct OptionRow {
  OptionId id;
  const char* shortName;  // "-C", "-h"; nullptr when there is none
  const char* longName;   // "--list"; nullptr when there is none
  const char* argument;   // what follows it in --help ("DIR", "NAME..."); nullptr for none
  const char* help;       // its text in --help; a '\n' starts another line
};

// In the order --help lists them.
extern const std::span<const OptionRow> OptionRows;

// The row of an option as typed ("-C", "--list"); nullptr for none.
const OptionRow* FindOption(std::string_view spelling);
