// SPDX-License-Identifier: MIT
// A storm of random keys through the whole program on a folder of fixture
// files: every byte value and extended keys (0 and a random scan code),
// from a fixed seed, across every screen, now and then after a pause long
// enough for the idle limit. The program is started again whenever it
// ends, until every key is read. After each key the cursor is on the
// screen and nothing was written; each run ends with exit code 0 and
// either leaves the folder as it was or, when it quit after a change with
// saving on, holds the five new files in their written form; a run that
// timed out with changes adds their recovery files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/configurator_state.h"
#include "app/main_menu.h"
#include "app/script_files.h"
#include "app/status_line.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/program_end.h"
#include "platform/scripted_keyboard.h"
#include "tests/support/file_sandbox.h"
#include "tests/support/run_watch.h"
#include "tests/support/script_fixtures.h"
#include "tests/support/test_machine.h"

namespace {

struct Storm {
  const char* name;
  uint32_t seed;
  size_t keyCount;
  int extendedPercent;  // keys sent as 0 and a scan code
  // Keys drawn from the menus' and editors' own keys instead of all 256
  // bytes, so that runs go deep and quit (and save) more often.
  int screenKeyPercent;
};

const Storm Storms[] = {
    {"any byte", 20240611, 300'000, 10, 0},
    {"screen keys", 7, 100'000, 5, 60},
};

// About one key in 4000 comes after eleven idle minutes: the run waiting
// for it ends through the watchdog, and the next run starts with it.
constexpr int PauseOneIn = 4000;
constexpr int64_t PauseMs = 11 * 60'000;

const std::string ScreenKeys = "0123456789ABGQSTqa+-\r\r\r\x1b\x1b";

struct StormKeys {
  std::vector<uint8_t> codes;
  std::vector<bool> pauseBefore;
};

StormKeys MakeStorm(const Storm& kind) {
  std::mt19937 random(kind.seed);
  std::uniform_int_distribution<int> percent(0, 99);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<size_t> screenKey(0, ScreenKeys.size() - 1);
  std::uniform_int_distribution<int> pause(1, PauseOneIn);
  StormKeys keys;
  bool pauseFirst = false;
  auto add = [&](int code) {
    keys.codes.push_back(static_cast<uint8_t>(code));
    keys.pauseBefore.push_back(pauseFirst);
    pauseFirst = false;
  };
  while (keys.codes.size() < kind.keyCount) {
    pauseFirst = pause(random) == 1;
    int roll = percent(random);
    if (roll < kind.extendedPercent) {
      add(0);
      add(byte(random));
    } else if (roll < kind.extendedPercent + kind.screenKeyPercent) {
      add(ScreenKeys[screenKey(random)]);
    } else {
      add(byte(random));
    }
  }
  return keys;
}

// The screen that waits for a key, told by a text only it shows.
std::string ScreenName() {
  if (TextAt(1, 21, 10) == "Old Line: ") return "field editor";
  if (TextAt(1, 21, 11) == "Not saved: ") return "failed save";
  if (TrimmedRow(10) == std::string(34, ' ') + "Success!") return "start-up";
  const std::string row3 = TrimmedRow(3);
  if (row3 == std::string(31, ' ') + "Main Menu") return "main menu";
  if (row3.rfind("[A] Full Name: ", 0) == 0) return "main configuration";
  if (row3.rfind("[1] Movements: ", 0) == 0) return "movements";
  if (row3.rfind("[1] Spell 1: ", 0) == 0) return "timed spells";
  if (row3.rfind("[1] Players: ", 0) == 0) return "PvP";
  if (row3.rfind("    Relog Sequence Item #", 0) == 0) return "relog sequence";
  if (row3.find("Problem") != std::string::npos && row3.find("Solution") != std::string::npos) {
    return "troubleshooting";
  }
  return "";
}

// The keys of the storm, handed to the scripted keyboard a block at a time
// (the keyboard queue drops what it has no room for). A block ends before a
// key that comes after a pause; that key starts the next block, due the
// pause later, unless it is the first key of a run.
StormKeys stormKeys;
size_t runStart = 0;
size_t scriptedUpTo = 0;
std::set<std::string> screensSeen;
constexpr size_t KeyBlock = 1000;
// Every so many keys the folder's bytes are compared as well; the file
// sandbox already counts every write at every key.
constexpr int FolderCheckEvery = 500;
const FolderContents* folderBefore = nullptr;
const std::filesystem::path* folderPath = nullptr;

void ScriptNextBlock() {
  size_t start = scriptedUpTo;
  size_t end = std::min(stormKeys.codes.size(), start + KeyBlock);
  for (size_t i = start + 1; i < end; ++i) {
    if (stormKeys.pauseBefore[i]) end = i;
  }
  std::string_view block(reinterpret_cast<const char*>(stormKeys.codes.data()) + start,
                         end - start);
  bool pause = stormKeys.pauseBefore[start] && start != runStart;
  ScriptKeysAt(MonotonicMs() + (pause ? PauseMs : 0), block);
  scriptedUpTo = end;
}

void AtEveryKey() {
  screensSeen.insert(ScreenName());
  if (QueuedKeyCount() == 0 && ScriptedKeysLeft() == 0 && scriptedUpTo < stormKeys.codes.size()) {
    ScriptNextBlock();
  }
  if (Watch.keysRead % FolderCheckEvery == 0 && ReadFolder(*folderPath) != *folderBefore) {
    Watch.fault = "key " + std::to_string(Watch.keysRead) + ": the folder changed";
  }
}

struct Tally {
  int runs = 0;
  int saved = 0;
  int quitWithoutSaving = 0;
  int timedOut = 0;
  int failedSaves = 0;  // quit after a save stopped by a movement name that names no file
};

class KeyStorm : public ::testing::TestWithParam<Storm> {};

TEST_P(KeyStorm, EveryRunEndsWellAndWritesOnlyWhenItSaves) {
  const Storm& kind = GetParam();
  TempFolder folder;
  WriteScriptFixtures(folder);
  const FolderContents fixtures = ReadFolder(folder.Path());
  folderBefore = &fixtures;
  folderPath = &folder.Path();
  stormKeys = MakeStorm(kind);
  screensSeen.clear();
  Tally tally;

  size_t next = 0;  // the first key no run has read
  while (next < stormKeys.codes.size()) {
    StartTestMachine();
    ResetConfiguratorState();
    StartRunWatch();
    Watch.everyKey = AtEveryKey;
    runStart = scriptedUpTo = next;
    ScriptNextBlock();
    EnterFileSandbox();
    int exitCode = RunProgram(RunConfigurator);
    LeaveFileSandbox();
    AfterKeyRead = nullptr;

    ++tally.runs;
    std::string where = std::string(kind.name) + ", run " + std::to_string(tally.runs) +
                        " from key " + std::to_string(next);
    ASSERT_GT(Watch.keysRead, 0) << where;
    next += static_cast<size_t>(Watch.keysRead);
    FolderContents after = ReadFolder(folder.Path());
    ASSERT_EQ(CheckRunEnd(exitCode, fixtures, after), "") << where << "\n" << ScreenDump();

    if (exitCode != 0) {
      ++tally.failedSaves;
    } else if (TrimmedRow(3) == "Changes saved.") {
      ++tally.saved;
    } else if (TrimmedRow(3) == "Thanks for using KYT! Good Luck!") {
      ++tally.quitWithoutSaving;
    } else {
      ++tally.timedOut;
    }
    if (after != fixtures) {
      for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
        std::filesystem::remove_all(entry.path());
      }
      WriteScriptFixtures(folder);
    }
  }
  EXPECT_EQ(next, stormKeys.codes.size());
  // The storm went everywhere and ended runs in every way it can.
  for (const char* screen :
       {"start-up", "main menu", "main configuration", "movements", "timed spells", "PvP",
        "relog sequence", "troubleshooting", "field editor"}) {
    EXPECT_EQ(screensSeen.count(screen), 1u) << kind.name << ": never reached " << screen;
  }
  EXPECT_GT(tally.saved, 0) << kind.name;
  EXPECT_GT(tally.quitWithoutSaving, 0) << kind.name;
  EXPECT_GT(tally.timedOut, 0) << kind.name;
  std::printf("[ storm    ] %s: %zu keys, %d runs: %d saved, %d quit without saving, "
              "%d timed out, %d quit after a failed save (%s)\n",
              kind.name, stormKeys.codes.size(), tally.runs, tally.saved, tally.quitWithoutSaving,
              tally.timedOut, tally.failedSaves,
              screensSeen.count("failed save") ? "its prompt seen" : "its prompt never seen");
}

// Test names from the storms' names: "any byte" runs as any_byte.
std::string StormName(const ::testing::TestParamInfo<Storm>& storm) {
  std::string name = storm.param.name;
  for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}
INSTANTIATE_TEST_SUITE_P(Storms, KeyStorm, ::testing::ValuesIn(Storms), StormName);

}  // namespace
