// SPDX-License-Identifier: MIT
// The command line as the program takes it: which folder, which command,
// its operands, and a mistake reported before anything is done.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/test_machine.h"

namespace {

using Arguments = std::vector<const char*>;

// One row of the table: the arguments, and what the parser has to make of them. A row that expects
// a mistake is checked for its message and nothing else, so the fields between arguments and error
// are filler there and stay at M::Screen, "", {}, false, false.
struct ParseCase {
  const char* name;
  Arguments arguments;  // after the program's name
  RunMode mode;
  const char* folder;
  // In the order given and with the options taken out. The test also works out from them whether
  // the values are expected on standard input.
  std::vector<std::string> operands;
  bool dryRun;
  bool showSecrets;
  const char* error;  // a part of the message; "" for none
};

// Puts a program name in front, so that the arguments start at index 1 as they do in main. No null
// pointer follows the last argument here, unlike main's argv, so the parser has to go by the
// count. Parsed({}) is the program called with nothing: a count of 1.
CommandLine Parsed(const Arguments& arguments) {
  std::vector<const char*> argv = {"kytcfg"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return ParseCommandLine(static_cast<int>(argv.size()), argv.data());
}

// The rows run under the suite name Arguments/CommandLines, so they share no suite with the plain
// TEST(CommandLines, ...) cases below, and a filter of CommandLines.* picks those without the
// rows.
class CommandLines : public testing::TestWithParam<ParseCase> {};

// Each row takes one of two roads: a row with an error checks a part of the message and ends, any
// other demands an empty error and then compares the fields one by one. Those checks don't stop at
// the first failure, so one run shows every field that differs.
TEST_P(CommandLines, AreTakenAsUsersExpect) {
  const ParseCase& c = GetParam();
  CommandLine line = Parsed(c.arguments);
  // Rows without a mistake must not reach the search below: an empty text is found in any string,
  // so the check would pass whatever the parser had said.
  if (*c.error != '\0') {
    EXPECT_NE(line.error.find(c.error), std::string::npos) << line.error;
    return;
  }
  EXPECT_EQ(line.error, "");
  EXPECT_EQ(line.mode, c.mode);
  EXPECT_EQ(line.folder, c.folder);
  EXPECT_EQ(line.operands, c.operands);
  EXPECT_EQ(line.dryRun, c.dryRun);
  EXPECT_EQ(line.showSecrets, c.showSecrets);
  // Only --stdin lets a --set operand come without its value.
  bool nameAlone = false;
  // One operand without '=' is enough, and later ones do not undo it: "config.password" followed
  // by "config.5=a" gives true. "pvp.1=" has its sign, so it counts as carrying a value, an empty
  // one.
  for (const std::string& operand : c.operands) nameAlone |= operand.find('=') == std::string::npos;
  // The mode is needed because the operands of --get and --list are bare names too, with nothing
  // to read for them. The expectation comes from the operands and not from the arguments, so a new
  // row with --stdin needs at least one bare name for true to be expected.
  EXPECT_EQ(line.valuesFromStdin, c.mode == RunMode::Set && nameAlone);
}

using M = RunMode;
// The rows pin that place decides what a bare word is: "kyt" before --list is the folder, "config"
// after it is an operand, and in "-C a b --list" the b still stands before the command and so
// counts as a second folder. An operand is kept whole, so "config.5=a=b" comes back with both
// signs. After "--" a leading dash means nothing special, which lets "-kyt" be a folder and "-y=z"
// an operand.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLines,
    testing::Values(
        ParseCase{"nothing", {}, M::Screen, "", {}, false, false, ""},
        ParseCase{"a folder", {"kyt"}, M::Screen, "kyt", {}, false, false, ""},
        ParseCase{"dash C", {"-C", "kyt"}, M::Screen, "kyt", {}, false, false, ""},
        ParseCase{"short help", {"-h"}, M::Help, "", {}, false, false, ""},
        ParseCase{"short version", {"-V"}, M::Version, "", {}, false, false, ""},
        ParseCase{"version with a folder",
                  {"-C", "kyt", "--version"},
                  M::Version,
                  "kyt",
                  {},
                  false,
                  false,
                  ""},
        ParseCase{
            "help wins over a mistake", {"--bogus", "--help"}, M::Help, "", {}, false, false, ""},
        ParseCase{"help wins over version", {"-V", "-h"}, M::Help, "", {}, false, false, ""},
        ParseCase{"list with prefixes",
                  {"--list", "config", "spells.1"},
                  M::List,
                  "",
                  {"config", "spells.1"},
                  false,
                  false,
                  ""},
        ParseCase{"list showing secrets",
                  {"kyt", "--list", "--show-secrets"},
                  M::List,
                  "kyt",
                  {},
                  false,
                  true,
                  ""},
        ParseCase{"get names",
                  {"-C", "kyt", "--get", "config.5", "config.password"},
                  M::Get,
                  "kyt",
                  {"config.5", "config.password"},
                  false,
                  false,
                  ""},
        ParseCase{"a folder before get",
                  {"kyt", "--get", "config.5"},
                  M::Get,
                  "kyt",
                  {"config.5"},
                  false,
                  false,
                  ""},
        ParseCase{"set with a dry run",
                  {"--dry-run", "--set", "config.5=a=b", "pvp.1="},
                  M::Set,
                  "",
                  {"config.5=a=b", "pvp.1="},
                  true,
                  false,
                  ""},
        ParseCase{"double dash ends the options",
                  {"--set", "--", "config.5=-x", "-y=z"},
                  M::Set,
                  "",
                  {"config.5=-x", "-y=z"},
                  false,
                  false,
                  ""},
        ParseCase{
            "a folder after double dash", {"--", "-kyt"}, M::Screen, "-kyt", {}, false, false, ""},
        ParseCase{"a lone dash is a folder", {"-"}, M::Screen, "-", {}, false, false, ""},
        ParseCase{"check", {"--check", "-C", "kyt"}, M::Check, "kyt", {}, false, false, ""},
        ParseCase{"unknown option",
                  {"--bogus"},
                  M::Screen,
                  "",
                  {},
                  false,
                  false,
                  "unknown option '--bogus'"},
        ParseCase{
            "unknown short option", {"-x"}, M::Screen, "", {}, false, false, "unknown option '-x'"},
        ParseCase{"an option's bytes escaped",
                  {"--\x1b[2J"},
                  M::Screen,
                  "",
                  {},
                  false,
                  false,
                  "'--\\x1B[2J'"},
        ParseCase{"dash C without a folder",
                  {"-C"},
                  M::Screen,
                  "",
                  {},
                  false,
                  false,
                  "-C needs a folder"},
        ParseCase{"two folders",
                  {"a", "b"},
                  M::Screen,
                  "",
                  {},
                  false,
                  false,
                  "one folder only: 'b' after 'a'"},
        ParseCase{"dash C and a folder",
                  {"-C", "a", "b", "--list"},
                  M::Screen,
                  "",
                  {},
                  false,
                  false,
                  "one folder only"},
        ParseCase{"two commands",
                  {"--list", "--check"},
                  M::Screen,
                  "",
                  {},
                  false,
                  false,
                  "one at a time"},
        ParseCase{"get without a name",
                  {"--get"},
                  M::Screen,
                  "",
                  {},
                  false,
                  false,
                  "--get needs at least one NAME"},
        ParseCase{"set without an assignment",
                  {"--set"},
                  M::Screen,
                  "",
                  {},
                  false,
                  false,
                  "--set needs at least one NAME=VALUE"},
        ParseCase{"set without an equals sign",
                  {"--set", "config.5"},
                  M::Screen,
                  "",
                  {},
                  false,
                  false,
                  "--set takes NAME=VALUE, not 'config.5'"},
        ParseCase{"a dry run alone",
                  {"--dry-run"},
                  M::Screen,
                  "",
                  {},
                  false,
                  false,
                  "--dry-run goes with --set, --recover or --undo"},
        ParseCase{"a dry run with list",
                  {"--list", "--dry-run"},
                  M::Screen,
                  "",
                  {},
                  false,
                  false,
                  "--dry-run goes with --set, --recover or --undo"},
        ParseCase{"names alone with stdin",
                  {"--set", "config.password", "config.5=a", "--stdin"},
                  M::Set,
                  "",
                  {"config.password", "config.5=a"},
                  false,
                  false,
                  ""},
        ParseCase{"stdin with get",
                  {"--get", "--stdin", "config.5"},
                  M::Screen,
                  "",
                  {},
                  false,
                  false,
                  "--stdin goes with --set"}),
    CaseName());

// --recover shows, --apply and --discard say what else it does, and go
// with it alone; --dry-run goes with it too.
TEST(CommandLines, RecoverTakesApplyOrDiscardAndADryRun) {
  // As in the table above, action and dryRun are compared just for rows whose error is empty; the
  // mistake rows fill them with Show and false.
  struct Case {
    Arguments arguments;
    RecoverAction action;
    bool dryRun;
    const char* error;  // a part of the message; "" for none
  };
  // The rows hold that order does not matter (--apply may come before --recover) and that the same
  // choice given twice is no mistake, while --apply together with --discard is one.
  const Case cases[] = {
      {{"--recover"}, RecoverAction::Show, false, ""},
      {{"--recover", "kyt"}, RecoverAction::Show, false, ""},
      {{"--apply", "--recover"}, RecoverAction::Apply, false, ""},
      {{"--recover", "--discard", "--dry-run"}, RecoverAction::Discard, true, ""},
      {{"--recover", "--apply", "--apply"}, RecoverAction::Apply, false, ""},
      {{"--recover", "--apply", "--discard"},
       RecoverAction::Show,
       false,
       "--apply and --discard go one at a time"},
      {{"--apply"}, RecoverAction::Show, false, "--apply goes with --recover"},
      {{"--set", "config.5=x", "--discard"},
       RecoverAction::Show,
       false,
       "--discard goes with --recover"},
      {{"--recover", "--check"},
       RecoverAction::Show,
       false,
       "--list, --get, --set, --check, --diff, --recover and --undo go one at a time"},
  };
  for (const Case& c : cases) {
    CommandLine line = Parsed(c.arguments);
    // Labels a failure with the row's last argument, so each row needs at least one: back() of an
    // empty vector is undefined. Two rows may share a label, as {"--recover"} and {"--apply",
    // "--recover"} do.
    SCOPED_TRACE(c.arguments.back());
    if (*c.error != '\0') {
      EXPECT_NE(line.error.find(c.error), std::string::npos) << line.error;
      continue;
    }
    EXPECT_EQ(line.error, "");
    EXPECT_EQ(line.mode, RunMode::Recover);
    EXPECT_EQ(line.recoverAction, c.action);
    EXPECT_EQ(line.dryRun, c.dryRun);
  }
}

// The options of lists, comparisons and JSON: each taken with its command.
TEST(CommandLines, ListOptionsAreTakenWithTheirCommands) {
  // The options stand between the command and its operand here, and "pvp" must still come out as
  // an operand. Each later assignment replaces the whole result, so no flag carries over from one
  // command line to the next.
  CommandLine line = Parsed({"--list", "--by-line", "--json", "pvp"});
  EXPECT_EQ(line.error, "");
  EXPECT_EQ(line.mode, RunMode::List);
  EXPECT_TRUE(line.byLine && line.json);
  EXPECT_EQ(line.operands, std::vector<std::string>{"pvp"});
  line = Parsed({"--list", "--names"});
  EXPECT_TRUE(line.error.empty() && line.namesOnly);
  // The "-" belongs to --from and must not be taken for a folder, which a lone dash is elsewhere.
  // --dry-run is what makes --json acceptable with --set; without it the same pair is a mistake,
  // as a row of OptionMistakes shows.
  line = Parsed({"-C", "a", "--set", "--from", "-", "pvp.1=x", "--dry-run", "--json"});
  EXPECT_EQ(line.error, "");
  EXPECT_EQ(line.mode, RunMode::Set);
  EXPECT_TRUE(line.fromGiven && line.dryRun && line.json);
  EXPECT_EQ(line.fromFile, "-");
  EXPECT_EQ(line.operands, std::vector<std::string>{"pvp.1=x"});
  // --from alone is enough for --set, which is otherwise refused when it has no operand.
  line = Parsed({"--set", "--from", "saved.list"});
  EXPECT_EQ(line.error, "");
  EXPECT_EQ(line.fromFile, "saved.list");
  EXPECT_TRUE(line.operands.empty());
  // The word before --diff is the folder and the one after it the target, so two bare names are no
  // "one folder only" mistake here.
  line = Parsed({"a", "--diff", "b", "--json", "--show-secrets"});
  EXPECT_EQ(line.error, "");
  EXPECT_EQ(line.mode, RunMode::Diff);
  EXPECT_EQ(line.folder, "a");
  EXPECT_EQ(line.diffTarget, "b");
  EXPECT_TRUE(line.json && line.showSecrets);
  EXPECT_EQ(Parsed({"--check", "--json"}).error, "");
  EXPECT_EQ(Parsed({"--get", "config.5", "--json"}).error, "");
}

// A row for a message that has to match to the last byte. Rewording a message in the parser
// therefore means changing its rows here, while a ParseCase row holds on as long as its part is
// still found.
struct MistakeCase {
  const char* name;
  Arguments arguments;
  const char* error;  // the whole message
};

// A fixture of its own, since a parameterized fixture has one parameter type and CommandLines
// already takes ParseCase.
class OptionMistakes : public testing::TestWithParam<MistakeCase> {};

TEST_P(OptionMistakes, AreSaidBeforeAnythingIsDone) {
  EXPECT_EQ(Parsed(GetParam().arguments).error, GetParam().error);
}

// Several rows depend on a combination rather than on one option: --json goes with --recover but
// not once --discard is added, and --names goes with --list but not once --json is added. --stdin
// and --from - are each accepted with --set, yet together they would both read the same stream.
INSTANTIATE_TEST_SUITE_P(
    Arguments, OptionMistakes,
    testing::Values(
        MistakeCase{"from without a file",
                    {"--set", "--from"},
                    "--from needs a FILE (- for standard input)"},
        MistakeCase{"from without set", {"--list", "--from", "x"}, "--from goes with --set"},
        MistakeCase{
            "diff without a target", {"--diff"}, "--diff needs a folder or a FILE of --list lines"},
        MistakeCase{"diff and list",
                    {"--diff", "b", "--list"},
                    "--list, --get, --set, --check, --diff, --recover and --undo go one at a time"},
        MistakeCase{"by-line with get",
                    {"--get", "config.5", "--by-line"},
                    "--by-line goes with --list or --diff"},
        MistakeCase{"names with diff",
                    {"--diff", "b", "--names"},
                    "--names goes with --list, without --json"},
        MistakeCase{"names with json",
                    {"--list", "--names", "--json"},
                    "--names goes with --list, without --json"},
        MistakeCase{"json with a save",
                    {"--set", "pvp.1=x", "--json"},
                    "--json goes with --list, --get, --diff, --check, --recover, or a --dry-run of "
                    "--set or --recover --apply"},
        MistakeCase{"json with the screens",
                    {"--json"},
                    "--json goes with --list, --get, --diff, --check, --recover, or a --dry-run of "
                    "--set or --recover --apply"},
        MistakeCase{"json with a discard",
                    {"--recover", "--discard", "--json"},
                    "--json goes with --list, --get, --diff, --check, --recover, or a --dry-run of "
                    "--set or --recover --apply"},
        MistakeCase{
            "set with nothing", {"--set"}, "--set needs at least one NAME=VALUE, or --from FILE"},
        MistakeCase{"stdin twice",
                    {"--set", "--stdin", "config.6", "--from", "-"},
                    "--stdin and --from - both read standard input: give one of them"}),
    CaseName());

// The screens take the mouse unless --no-mouse says not to; the commands
// take the option too, so that an alias with it runs them as well.
TEST(CommandLines, NoMouseTurnsTheMouseOffAnywhere) {
  // The mouse is on by default, with or without a folder; the loop below then shows that the
  // option turns it off wherever it stands.
  EXPECT_TRUE(Parsed({}).mouse);
  EXPECT_TRUE(Parsed({"kyt"}).mouse);
  // The type is written out for each element because a range-for over a braced list has to deduce
  // one element type, which bare nested braces would not give it.
  for (const Arguments& arguments :
       {Arguments{"--no-mouse"}, Arguments{"kyt", "--no-mouse"},
        Arguments{"--no-mouse", "-C", "kyt"}, Arguments{"--no-mouse", "--list"}}) {
    CommandLine line = Parsed(arguments);
    EXPECT_EQ(line.error, "") << arguments[0];
    EXPECT_FALSE(line.mouse) << arguments[0];
  }
  // The option takes no value: the word after it is still the folder, and a command after it is
  // still the command.
  EXPECT_EQ(Parsed({"--no-mouse", "kyt"}).folder, "kyt");
  EXPECT_EQ(Parsed({"--no-mouse", "--list"}).mode, RunMode::List);
  // A near miss must be refused, not ignored; otherwise a mistyped option would quietly leave the
  // mouse on.
  EXPECT_NE(Parsed({"--no-mice"}).error, "");
}

// A word without '=' after --set is a mistake in any case; this pins the hint added when that word
// names a folder. So "kyt" is really created, in the temporary folder, which is the current one,
// and the relative name finds it there.
TEST(CommandLines, AFolderAfterSetIsNamedInTheMistake) {
  TempFolder folder;
  std::filesystem::create_directory(folder.Path() / "kyt");
  CommandLine line = Parsed({"--set", "config.5=x", "kyt"});
  EXPECT_NE(line.error.find("(a folder goes before --set, or after -C)"), std::string::npos)
      << line.error;
}

// --no-color goes with the screens, anywhere among the arguments, and
// changes nothing else.
TEST(CommandLines, NoColourIsTakenWithTheScreens) {
  for (const Arguments& arguments : {Arguments{"--no-color"}, Arguments{"kyt", "--no-color"},
                                     Arguments{"--no-color", "-C", "kyt"}}) {
    CommandLine line = Parsed(arguments);
    EXPECT_EQ(line.error, "");
    // The option is no command, so the mode stays at the screens.
    EXPECT_EQ(line.mode, RunMode::Screen);
    EXPECT_TRUE(line.noColour);
  }
  EXPECT_FALSE(Parsed({"kyt"}).noColour);
  // The option has the one spelling --no-color, although the field it sets is called noColour.
  EXPECT_NE(Parsed({"--no-colour"}).error.find("unknown option"), std::string::npos);
}

// The order of the steps matters: the names are relative, so the refusals and the empty name come
// first, while the current folder is still the temporary one, and the one call that moves comes
// last.
TEST(EnteringAFolder, RefusesWhatIsNoFolderAndStaysWhereItWas) {
  TempFolder folder;
  folder.Write("file", "x");
  std::filesystem::create_directory(folder.Path() / "sub");
  std::string why;
  EXPECT_FALSE(EnterFolder("missing", why));
  EXPECT_EQ(why, "no such folder: 'missing'");
  EXPECT_FALSE(EnterFolder("file", why));
  EXPECT_EQ(why, "not a folder: 'file'");
  // Here a plain file stands in the middle of the path, so the system reports something other than
  // a missing name, and a third message is due. Just its beginning is checked, which leaves the
  // reason after it free.
  EXPECT_FALSE(EnterFolder("file/sub", why));
  EXPECT_NE(why.find("cannot reach the folder 'file/sub'"), std::string::npos) << why;
  // Checked after the three refusals and before any call that succeeds, so a refusal that had
  // moved the program shows up here.
  EXPECT_EQ(std::filesystem::current_path(), folder.Path());
  // An empty name is what the parser leaves in folder when none was given; it has to succeed and
  // stay where it is.
  EXPECT_TRUE(EnterFolder("", why));
  EXPECT_EQ(std::filesystem::current_path(), folder.Path());
  EXPECT_TRUE(EnterFolder("sub", why));
  // Paths are compared as text, not as folders on the disk, so this also relies on the temporary
  // folder's path being written the way the system reports the current one.
  EXPECT_EQ(std::filesystem::current_path(), folder.Path() / "sub");
}

}  // namespace
