// SPDX-License-Identifier: MIT
// The terminfo entries as the presenter reads them, held against the
// system's terminfo library for every entry the machine has: each
// capability, each parameterised string filled in, and the entries a
// broken or hostile database holds.
#include "terminal/terminfo_entry.h"

#include <gtest/gtest.h>
#include <term.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "terminal/capabilities.h"
#include "terminal/capability_table.h"

#undef lines  // term.h's names of capabilities, which clash with ours
#undef columns

namespace {

namespace fs = std::filesystem;

// The type names of every entry in the system's folders.
std::vector<std::string> SystemTypes() {
  std::set<std::string> types;
  for (const char* folder : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"}) {
    std::error_code error;
    for (const auto& item : fs::recursive_directory_iterator(folder, error)) {
      // An entry is a file in a folder of one letter (or its code).
      if (item.is_regular_file() && item.path().parent_path().parent_path() == folder)
        types.insert(item.path().filename().string());
    }
  }
  return {types.begin(), types.end()};
}

std::string Shown(const char* text) {
  if (text == nullptr || text == reinterpret_cast<const char*>(-1)) return "(absent)";  // NOLINT
  return std::string("\"") + text + "\"";
}

// The library's entry for type, loaded as the current one; false when the
// library refuses the type (a hard-copy or generic one: setupterm fails,
// and may have set up the terminal it refuses, or freed it, first).
bool LoadWithLibrary(const std::string& type) {
  if (cur_term != nullptr) del_curterm(cur_term);
  int error = 0;
  if (setupterm(type.c_str(), -1, &error) == 0) return true;
  if (TERMINAL* refused = set_curterm(nullptr)) del_curterm(refused);
  return false;
}

// The entry of type read by the presenter's reader, and by the library as
// its current one: false, with `refused` counted, when the library will not
// load it. The reader reads every entry.
bool ReadBoth(const std::string& type, TerminfoEntry& entry, int& refused) {
  std::string whyNot;
  EXPECT_TRUE(ReadTerminfoEntry(type.c_str(), TerminfoFolders(), entry, whyNot)) << whyNot;
  if (LoadWithLibrary(type)) return whyNot.empty();
  ++refused;
  return false;
}

// The entries the library refuses are few (Debian's hard-copy types), so
// that a library that loads nothing cannot pass the comparison.
void ExpectFewRefused(int refused, size_t types) {
  std::printf("%d of %zu entries refused by the library, passed over\n", refused, types);
  EXPECT_LT(static_cast<size_t>(refused) * 20, types);
}

// True when a string takes a string parameter anywhere: %s or %l, with any
// printf flags between (%:-16s). The library then reads the parameter as a
// pointer, so only strings of number parameters are fed to it. A character
// constant (%'s'), a variable (%Ps, %gl) or a %% holds no conversion.
bool TakesStrings(const char* text) {
  for (const char* at = std::strchr(text, '%'); at != nullptr; at = std::strchr(at, '%')) {
    ++at;
    if (*at == '\'') {
      at += *(at + 1) != '\0' ? 2 : 1;
    } else if (*at == 'p' || *at == 'P' || *at == 'g') {
      at += *(at + 1) != '\0' ? 2 : 1;
    } else if (*at == '%') {
      ++at;
    } else {
      at += std::strspn(at, ":#- +.0123456789");
      if (*at == 's' || *at == 'l') return true;
    }
  }
  return false;
}

class TerminfoAgainstLibrary : public testing::Test {
 protected:
  void SetUp() override {
    types = SystemTypes();
    ASSERT_GE(types.size(), 10U) << "the system's terminfo database is missing";
    // Only the system's folders, for the library as for the reader.
    unsetenv("TERMINFO");
    unsetenv("TERMINFO_DIRS");
    setenv("HOME", "/nonexistent", 1);
  }
  std::vector<std::string> types;
};

TEST_F(TerminfoAgainstLibrary, EveryCapabilityThePresenterReads) {
  int refused = 0;
  for (const std::string& type : types) {
    SCOPED_TRACE(type);
    TerminfoEntry entry;
    if (!ReadBoth(type, entry, refused)) continue;
    for (const CapabilityRow& row : CapabilityTable) {
      const char* name = row.name;
      if (row.kind == CapabilityKind::Flag) {
        EXPECT_EQ(TerminfoFlagAt(entry, row.index), tigetflag(name) > 0) << name;
      } else if (row.kind == CapabilityKind::Number) {
        const int theirs = tigetnum(name);
        EXPECT_EQ(TerminfoNumberAt(entry, row.index), theirs < 0 ? -1 : theirs) << name;
      } else if (row.kind == CapabilityKind::String) {
        EXPECT_EQ(Shown(TerminfoStringAt(entry, row.index)), Shown(tigetstr(name))) << name;
      }
    }
    // The entry's own strings, by name, among them BE.
    for (const std::string& name : entry.extended)
      EXPECT_EQ(Shown(TerminfoString(entry, name.c_str())), Shown(tigetstr(name.c_str()))) << name;
  }
  ExpectFewRefused(refused, types.size());
}

// Every standard string of every entry, so that the whole table is read
// right and not only the names above; and each one filled in.
TEST_F(TerminfoAgainstLibrary, EveryStandardStringFilledIn) {
  const int parameters[][2] = {{0, 0}, {1, 2}, {24, 79}, {7, 15}, {15, 8}, {'x', 5}, {200, 80}};
  int expansions = 0;
  int refused = 0;
  for (const std::string& type : types) {
    SCOPED_TRACE(type);
    TerminfoEntry entry;
    if (!ReadBoth(type, entry, refused)) continue;
    for (int i = 0; strnames[i] != nullptr; ++i) {
      const char* theirs = tigetstr(strnames[i]);
      const char* ours = static_cast<size_t>(i) < entry.strings.size() && entry.strings[i] >= 0
                             ? entry.text.data() + entry.strings[i]
                             : nullptr;
      ASSERT_EQ(Shown(ours), Shown(theirs)) << strnames[i];
      if (ours == nullptr || std::strchr(ours, '%') == nullptr || TakesStrings(ours)) continue;
      for (const auto& p : parameters) {
        const char* filled = tiparm(ours, p[0], p[1], 0, 0, 0, 0, 0, 0, 0);
        ASSERT_NE(filled, nullptr) << strnames[i];
        EXPECT_EQ(ExpandTerminfoParameters(ours, p[0], p[1]), std::string(filled))
            << strnames[i] << " " << Shown(ours) << " with " << p[0] << ", " << p[1];
        ++expansions;
      }
    }
  }
  EXPECT_GT(expansions, 1000);
  ExpectFewRefused(refused, types.size());
}

// The stack language on strings no entry of the machine may have.
TEST(TerminfoParameters, TheCodesOfTheLanguage) {
  struct Case {
    const char* format;
    int first, second;
    std::string expected;
  };
  const Case cases[] = {
      {"\x1b[%i%p1%d;%p2%dH", 4, 9, "\x1b[5;10H"},
      {"%p1%02d|%p2%3d|%p1%x|%p2%X|%p1%o|%p1%:-4d|", 7, 255, "07|255|7|FF|7|7   |"},
      {"%p1%#x %p1% d %p1%.3d", 10, 0, "0xa  10 010"},
      {"%p1%p2%:+d", 10, 3, "d"},  // no + flag: %+ adds, the d is text
      {"%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;", 3, 0, "33"},
      {"%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;", 12, 0, "94"},
      {"%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;", 100, 0, "38;5;100"},
      {"%?%p1%p2%>%tgt%elo%;", 3, 2, "gt"},
      {"%?%p1%{1}%=%t%?%p2%tA%eB%;%eC%;", 1, 0, "B"},       // nested
      {"%p1%p2%*%d %p1%p2%/%d %p1%p2%m%d", 7, 0, "0 0 0"},  // no division by zero
      {"%p1%p2%&%d %p1%p2%|%d %p1%p2%^%d %p1%~%d %p1%!%d", 6, 3, "2 7 5 -7 0"},
      {"%p1%p2%A%d%p1%p2%O%d", 0, 3, "01"},
      {"%'A'%c%{66}%c%p1%c", 0, 0, "AB\x80"},  // a NUL goes out as 0200
      {"%p1%Pa%p2%Pb%gb%ga%-%d", 2, 9, "7"},
      {"100%% %p1%s.", 5, 0, "100% ."},  // no strings are passed
      {"%p1%l%d", 5, 0, "0"},
      {"%", 0, 0, ""},
      {"%p1%999999d|%p1%.9.9d", 1, 0, "1|1"},  // too wide, or two dots: plain
      {"%p1%12d", 1, 0, std::string(11, ' ') + "1"},
      {"\x1b[%i%d;%dR", 4, 9, "\x1b[10;5R"},  // termcap: %i lands on the stack
      {"\x1b[%d;%dH", 4, 9, "\x1b[4;9H"},
      {"%i%i%p1%d", 1, 0, "2"},    // once only
      {"%p1%d%d%d", 4, 0, "400"},  // popping an empty stack gives 0
      {"a%p1%cb", 256, 0, "a"},    // out up to a NUL
      // Arithmetic wraps and never traps, whatever the entry holds.
      {"%{2147483647}%{1}%+%d %{99999999999}%d", 0, 0, "-2147483648 1215752191"},
      {"%{0}%{2147483647}%-%{1}%-%{1}%-%d|%{0}%{2147483647}%-%{1}%-%{0}%{1}%-%/%d", 0, 0,
       "2147483647|-2147483648"},  // the lowest number by -1 stays itself
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExpandTerminfoParameters(c.format, c.first, c.second), c.expected) << c.format;
  }
}

// A scratch folder set as $TERMINFO, with entries made from the system's.
class TerminfoFolder : public testing::Test {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() / ("kytcfg-terminfo-" + std::to_string(getpid()));
    fs::create_directories(folder);
    ASSERT_TRUE(ReadFile("/lib/terminfo/x/xterm", xterm) ||
                ReadFile("/usr/share/terminfo/x/xterm", xterm));
  }
  void TearDown() override { fs::remove_all(folder); }

  static bool ReadFile(const fs::path& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return in.good() || in.eof() ? !bytes.empty() : false;
  }
  void Write(const std::string& leaf, const std::string& bytes) {
    fs::create_directories((folder / leaf).parent_path());
    std::ofstream(folder / leaf, std::ios::binary) << bytes;
  }
  bool Reads(const char* type, TerminfoEntry& entry) {
    std::string whyNot;
    return ReadTerminfoEntry(type, {folder.string()}, entry, whyNot);
  }

  fs::path folder;
  std::string xterm;
};

TEST_F(TerminfoFolder, AnEntryUnderItsLetterOrItsLettersCode) {
  Write("k/kyt-a", xterm);
  Write("6b/kyt-b", xterm);
  TerminfoEntry entry;
  ASSERT_TRUE(Reads("kyt-a", entry));
  EXPECT_NE(TerminfoString(entry, "cup"), nullptr);
  EXPECT_TRUE(Reads("kyt-b", entry));
  EXPECT_FALSE(Reads("kyt-c", entry));
}

TEST_F(TerminfoFolder, BrokenEntriesAreNoEntries) {
  struct Case {
    const char* type;
    std::string bytes;
  };
  std::string badMagic = xterm;
  badMagic[0] = 'X';
  std::string negativeCount = xterm;
  negativeCount[4] = '\xff';
  negativeCount[5] = '\xff';
  const Case cases[] = {
      {"kyt-empty", ""},
      {"kyt-header", xterm.substr(0, 11)},
      {"kyt-half", xterm.substr(0, xterm.size() / 2)},
      {"kyt-magic", badMagic},
      {"kyt-negative", negativeCount},
      {"kyt-large", xterm + std::string(40000, '\0')},
  };
  for (const Case& c : cases) {
    Write(std::string("k/") + c.type, c.bytes);
    TerminfoEntry entry;
    EXPECT_FALSE(Reads(c.type, entry)) << c.type;
  }
  // A folder where the entry should be is none either.
  fs::create_directories(folder / "k" / "kyt-folder");
  TerminfoEntry entry;
  EXPECT_FALSE(Reads("kyt-folder", entry));
}

// The type name comes from the environment: it never leads out of the
// folders searched.
TEST_F(TerminfoFolder, ATypeNameIsNoPath) {
  Write("x/xterm", xterm);
  Write("k/kyt", xterm);
  for (const char* type : {"", ".", "..", "../k/kyt", "k/kyt", "/etc/passwd"}) {
    TerminfoEntry entry;
    std::string whyNot;
    EXPECT_FALSE(ReadTerminfoEntry(type, {folder.string() + "/x"}, entry, whyNot)) << type;
    EXPECT_EQ(whyNot, std::string("cannot drive a terminal of type '") + type + "'");
  }
}

// %PA..%PZ last from one expansion to the next, and start again at zero
// with the next entry, as a terminal library's do with the next terminal
// it sets up; %Pa..%Pz last for one expansion.
TEST_F(TerminfoFolder, StaticVariablesLastUntilTheNextEntry) {
  TerminfoEntry entry;
  ASSERT_TRUE(ParseTerminfoEntry(xterm, entry));
  EXPECT_EQ(ExpandTerminfoParameters("%gB%d", 0, 0), "0");
  EXPECT_EQ(ExpandTerminfoParameters("%p1%PB%p2%Pb", 7, 9), "");
  EXPECT_EQ(ExpandTerminfoParameters("%gB%d %gb%d", 0, 0), "7 0");
  EXPECT_EQ(ExpandTerminfoParameters("%gB%d", 0, 0), "7");
  ASSERT_TRUE(ParseTerminfoEntry(xterm, entry));
  EXPECT_EQ(ExpandTerminfoParameters("%gB%d", 0, 0), "0");
}

// Offsets past the table, or to a string without its NUL, are absent
// strings, not reads past the entry.
TEST_F(TerminfoFolder, AnOffsetOutsideTheTableIsAnAbsentString) {
  TerminfoEntry entry;
  ASSERT_TRUE(ParseTerminfoEntry(xterm, entry));
  const int cup = 10;
  ASSERT_GE(entry.strings[cup], 0);
  // The offset of cup: after the header, the names, the flags (padded to
  // an even size) and the numbers.
  const auto Short = [&](size_t at) {
    return static_cast<int>(static_cast<uint8_t>(xterm[at]) | static_cast<uint8_t>(xterm[at + 1])
                                                                  << 8);
  };
  const int numberSize = Short(0) == 01036 ? 4 : 2;
  size_t at = 12 + Short(2) + Short(4);
  at += at % 2 + static_cast<size_t>(Short(6) * numberSize) + 2 * cup;
  const int tableSize = Short(10);
  for (int offset : {tableSize, tableSize + 100, 0x7fff}) {
    std::string broken = xterm;
    broken[at] = static_cast<char>(offset & 0xff);
    broken[at + 1] = static_cast<char>(offset >> 8);
    ASSERT_TRUE(ParseTerminfoEntry(broken, entry));
    EXPECT_EQ(TerminfoString(entry, "cup"), nullptr) << offset;
  }
}

TEST(TerminfoFolders, TheEnvironmentsFirstThenTheSystems) {
  setenv("TERMINFO", "/t/one", 1);
  setenv("HOME", "/home/kyt", 1);
  setenv("TERMINFO_DIRS", "/t/two::/t/one:/t/three", 1);
  const std::vector<std::string> expected = {
      "/t/one",        "/home/kyt/.terminfo", "/t/two",  "/etc/terminfo",
      "/lib/terminfo", "/usr/share/terminfo", "/t/three"};
  EXPECT_EQ(TerminfoFolders(), expected);
  unsetenv("TERMINFO");
  unsetenv("TERMINFO_DIRS");
  setenv("HOME", "", 1);
  const std::vector<std::string> system = {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"};
  EXPECT_EQ(TerminfoFolders(), system);
}

}  // namespace
