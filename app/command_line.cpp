// SPDX-License-Identifier: MIT
#include "app/command_line.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "app/option_table.h"
#include "app/value_text.h"

namespace {

// Turns the argument list into a CommandLine, and enters the folder it names. ParseCommandLine
// walks the arguments once, giving options to TakeOption and the rest to TakeOperand, which both
// write into one Parse. A mistake does not stop the walk: its text is kept in the result for the
// caller. CheckTogether judges combinations only after the walk, because an option may come before
// the command it goes with. EnterFolder is a separate step that changes the current folder of the
// whole process.
bool IsFolder(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool TakesOperands(RunMode mode) {
  return mode == RunMode::List || mode == RunMode::Get || mode == RunMode::Set;
}

// The result being built, with what is needed only until the walk ends: line.mode keeps its
// default until ParseCommandLine sets it from asked, versionAsked and helpAsked.
struct Parse {
  CommandLine line;
  // Kept apart from the folder's text because an empty argument also counts as a folder, and a
  // second one after it must still be refused.
  bool folderGiven = false;
  RunMode asked =
      RunMode::Screen;  // the last of --list, --get, --set, --check, --diff, --recover, --undo
  // Tells an action that was asked for from the default Show, and lets the message name the option
  // when --recover is absent.
  const char* recoverOption = nullptr;  // --apply or --discard, when given
  bool helpAsked = false;
  bool versionAsked = false;
};

// Keeps the first mistake and ignores later ones, so callers may carry on after it. The order of
// the checks therefore decides what the user reads: a mistake met during the walk comes before
// those of CheckTogether.
void Fail(Parse& parse, const std::string& error) {
  if (parse.line.error.empty()) parse.line.error = error;
}

void TakeFolder(Parse& parse, const std::string& folder) {
  if (parse.folderGiven) {
    Fail(parse, "one folder only: '" + ArgumentShown(folder) + "' after '" +
                    ArgumentShown(parse.line.folder) + "'");
    return;
  }
  parse.folderGiven = true;
  parse.line.folder = folder;
}

void TakeMode(Parse& parse, RunMode mode) {
  // Help and version leave `asked` alone, so they never clash with a command and do not change how
  // later operands are read.
  if (mode == RunMode::Help) {
    parse.helpAsked = true;
  } else if (mode == RunMode::Version) {
    parse.versionAsked = true;
  } else if (parse.asked != RunMode::Screen && parse.asked != mode) {
    // Only a different command is a mistake: --list --list passes, --list --get does not.
    Fail(parse, "--list, --get, --set, --check, --diff, --recover and --undo go one at a time");
  } else {
    parse.asked = mode;
  }
}

// An operand is a prefix for --list, names a line for --get, sets one for
// --set, and is the folder otherwise.
void TakeOperand(Parse& parse, const std::string& operand) {
  // The mode is the one met so far, so position matters: in `dir --list A`, dir is the folder and
  // A a prefix, while in `--list dir A` both are prefixes.
  if (!TakesOperands(parse.asked)) {
    TakeFolder(parse, operand);
    return;
  }
  parse.line.operands.push_back(operand);
}

// --apply or --discard: what --recover does, one of them.
void TakeRecoverAction(Parse& parse, const OptionRow& row, RecoverAction action) {
  // The pointer is tested first because recoverAction starts as Show, which would differ from
  // either option. Giving the same option twice passes.
  if (parse.recoverOption != nullptr && parse.line.recoverAction != action) {
    Fail(parse, "--apply and --discard go one at a time");
  }
  parse.recoverOption = row.longName;
  parse.line.recoverAction = action;
}

// The argument an option takes (-C DIR, --from FILE, --diff DIR|FILE), or
// nullptr with the mistake said.
const char* ArgumentOf(Parse& parse, std::string_view option, const char* next, const char* what) {
  // The next argument is taken whatever it looks like: `-C --list` names a folder called --list.
  // It is missing only when the option comes last.
  if (next == nullptr) Fail(parse, std::string(option) + " needs " + what);
  return next;
}

// Returns how many arguments it took.
int TakeOption(Parse& parse, std::string_view option, const char* next) {
  const OptionRow* row = FindOption(option);
  if (row == nullptr) {
    Fail(parse, "unknown option '" + ArgumentShown(std::string(option)) + "'");
    // An unknown option still counts as one argument; with 0 the loop in ParseCommandLine would
    // never move on.
    return 1;
  }
  switch (row->id) {
    case OptionId::List: TakeMode(parse, RunMode::List); break;
    case OptionId::Get: TakeMode(parse, RunMode::Get); break;
    case OptionId::Set: TakeMode(parse, RunMode::Set); break;
    case OptionId::Check: TakeMode(parse, RunMode::Check); break;
    case OptionId::Undo: TakeMode(parse, RunMode::Undo); break;
    case OptionId::Recover: TakeMode(parse, RunMode::Recover); break;
    case OptionId::Apply: TakeRecoverAction(parse, *row, RecoverAction::Apply); break;
    case OptionId::Discard: TakeRecoverAction(parse, *row, RecoverAction::Discard); break;
    case OptionId::Help: TakeMode(parse, RunMode::Help); break;
    case OptionId::Version: TakeMode(parse, RunMode::Version); break;
    // The plain flags are only recorded here, since the command that allows or forbids them may
    // still follow.
    case OptionId::DryRun: parse.line.dryRun = true; break;
    case OptionId::ShowSecrets: parse.line.showSecrets = true; break;
    case OptionId::Stdin: parse.line.valuesFromStdin = true; break;
    case OptionId::NoColour: parse.line.noColour = true; break;
    case OptionId::ByLine: parse.line.byLine = true; break;
    case OptionId::Names: parse.line.namesOnly = true; break;
    case OptionId::Json: parse.line.json = true; break;
    // Only the screens use the mouse; the commands take it and go on, so
    // that an alias with it still runs them.
    case OptionId::NoMouse: parse.line.mouse = false; break;
    case OptionId::Folder:
      // The return must come before TakeFolder, which would otherwise build a string from a null
      // pointer.
      if (ArgumentOf(parse, option, next, "a folder") == nullptr) return 1;
      TakeFolder(parse, next);
      return 2;
    case OptionId::From:
      if (ArgumentOf(parse, option, next, "a FILE (- for standard input)") == nullptr) return 1;
      // A flag of its own, so that an empty file name still counts as --from given.
      parse.line.fromGiven = true;
      parse.line.fromFile = next;
      return 2;
    case OptionId::Diff:
      // The mode is taken before the argument is checked, so `--list --diff` with nothing after it
      // reports the clash of commands rather than the missing argument.
      TakeMode(parse, RunMode::Diff);
      if (ArgumentOf(parse, option, next, "a folder or a FILE of --list lines") == nullptr)
        return 1;
      parse.line.diffTarget = next;
      return 2;
    case OptionId::EndOfOptions: break;  // taken by the loop before any option
  }
  return 1;
}

// An option that goes with some commands only: its mistake when given
// with another.
// --recover alone prints what the files would change, and a dry run of
// --apply what the set would; --discard prints names, and --apply nothing.
bool RecoverPrints(const CommandLine& line) {
  // So --recover --json passes, --recover --apply --json needs --dry-run as well, and --recover
  // --discard --json is refused.
  return line.recoverAction == RecoverAction::Show ||
         (line.recoverAction == RecoverAction::Apply && line.dryRun);
}

// Ties one flag to the commands it goes with. `flag` points to a bool member of CommandLine, and
// `allowed` is asked only when that bool is set.
struct CompanionRule {
  bool CommandLine::*flag;
  const char* mistake;
  bool (*allowed)(const CommandLine& line, RunMode asked);
};
// The order of the rows matters when several rules are broken: --undo --stdin --json breaks two,
// and the message is the one about --stdin.
const CompanionRule CompanionRules[] = {
    {&CommandLine::dryRun, "--dry-run goes with --set, --recover or --undo",
     [](const CommandLine&, RunMode asked) {
       return asked == RunMode::Set || asked == RunMode::Recover || asked == RunMode::Undo;
     }},
    {&CommandLine::valuesFromStdin, "--stdin goes with --set",
     [](const CommandLine&, RunMode asked) { return asked == RunMode::Set; }},
    {&CommandLine::fromGiven, "--from goes with --set",
     [](const CommandLine&, RunMode asked) { return asked == RunMode::Set; }},
    {&CommandLine::byLine, "--by-line goes with --list or --diff",
     [](const CommandLine&, RunMode asked) {
       return asked == RunMode::List || asked == RunMode::Diff;
     }},
    {&CommandLine::namesOnly, "--names goes with --list, without --json",
     [](const CommandLine& line, RunMode asked) { return asked == RunMode::List && !line.json; }},
    {&CommandLine::json,
     "--json goes with --list, --get, --diff, --check, --recover, or a --dry-run of --set or "
     "--recover --apply",
     [](const CommandLine& line, RunMode asked) {
       return asked == RunMode::List || asked == RunMode::Get || asked == RunMode::Diff ||
              asked == RunMode::Check || (asked == RunMode::Set && line.dryRun) ||
              (asked == RunMode::Recover && RecoverPrints(line));
     }},
};

// Needs the final command and all flags, so it runs once the walk is over. No check depends on an
// earlier one passing.
void CheckTogether(Parse& parse) {
  const CommandLine& line = parse.line;
  if (parse.asked == RunMode::Get && line.operands.empty())
    Fail(parse, "--get needs at least one NAME");
  if (parse.asked == RunMode::Set && line.operands.empty() && !line.fromGiven)
    Fail(parse, "--set needs at least one NAME=VALUE, or --from FILE");
  for (const CompanionRule& rule : CompanionRules) {
    if (line.*rule.flag && !rule.allowed(line, parse.asked)) Fail(parse, rule.mistake);
  }
  if (parse.recoverOption != nullptr && parse.asked != RunMode::Recover) {
    Fail(parse, std::string(parse.recoverOption) + " goes with --recover");
  }
  if (line.valuesFromStdin && line.fromGiven && line.fromFile == "-")
    Fail(parse, "--stdin and --from - both read standard input: give one of them");
  if (parse.asked != RunMode::Set || line.valuesFromStdin) return;
  // Without --stdin every operand of --set carries its value.
  for (const std::string& operand : line.operands) {
    // Only the presence of '=' is checked here: `A=` and `=B` both pass, and the name is not
    // looked up.
    if (operand.find('=') != std::string::npos) continue;
    Fail(parse, "--set takes NAME=VALUE, not '" + ArgumentShown(operand) + "'" +
                    FolderHint(operand, "--set"));
  }
}

}  // namespace

// The loop has no step of its own, so each branch must move i. With `-C dir --list`, i goes from 1
// to 3, because -C took two arguments, and then to 4, which ends it.
CommandLine ParseCommandLine(int argc, const char* const* argv) {
  Parse parse;
  bool optionsEnded = false;
  for (int i = 1; i < argc;) {
    std::string_view argument = argv[i];
    // Tested before the option branch, which would otherwise take it. A second `--` is an ordinary
    // operand.
    if (!optionsEnded && argument == "--") {
      optionsEnded = true;
      ++i;
    } else if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
      i += TakeOption(parse, argument, i + 1 < argc ? argv[i + 1] : nullptr);
    } else {
      // Also reached by a lone `-`, by an empty argument, and by everything after `--`, leading
      // dashes included.
      TakeOperand(parse, std::string(argument));
      ++i;
    }
  }
  CheckTogether(parse);
  parse.line.mode = parse.asked;
  // Help is set after version and so wins when both are given. The error is cleared only now,
  // after CheckTogether has had its chance to add one.
  if (parse.versionAsked) parse.line.mode = RunMode::Version;
  if (parse.helpAsked) parse.line.mode = RunMode::Help;
  if (parse.helpAsked || parse.versionAsked) parse.line.error.clear();
  return parse.line;
}

// An empty folder means none was named, and the process stays where it is. On failure the current
// folder is unchanged too.
bool EnterFolder(const std::string& folder, std::string& why) {
  if (folder.empty()) return true;
  struct stat status {};
  if (stat(folder.c_str(), &status) != 0) {
    why = (errno == ENOENT ? "no such folder: '" : "cannot reach the folder '") +
          ArgumentShown(folder) + "'" +
          (errno == ENOENT ? "" : std::string(": ") + std::strerror(errno));
    return false;
  }
  if (!S_ISDIR(status.st_mode)) {
    why = "not a folder: '" + ArgumentShown(folder) + "'";
    return false;
  }
  // Can still fail after stat succeeded, for instance when the folder lacks search permission.
  if (chdir(folder.c_str()) != 0) {
    why = "cannot enter the folder '" + ArgumentShown(folder) + "': " + std::strerror(errno);
    return false;
  }
  return true;
}

std::string ArgumentShown(const std::string& argument) { return EscapedValue(argument); }

std::string FolderHint(const std::string& operand, const char* option) {
  // A relative operand is looked up from the current folder of the moment, so the answer can
  // change once EnterFolder has run.
  if (!IsFolder(operand)) return "";
  return std::string(" (a folder goes before ") + option + ", or after -C)";
}
