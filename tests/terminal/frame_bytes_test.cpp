// SPDX-License-Identifier: MIT
// The frame encoder's bytes pinned, one frame after another on several
// kinds of terminal: the moves it picks (repeats of a step, a step by a
// count, a column address, a carriage return, a whole address), the
// changes of look it makes and keeps, repeats, erasing a row's end, the
// alternate character set and the corner that scrolls when written. The
// replay tests show that the terminal ends up showing the screen; these
// show that it gets there by the same bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "terminal/capabilities.h"
#include "terminal/expansions.h"
#include "terminal/frame_encoder.h"

namespace {

// A whole screen built by hand, so that a frame depends on no global screen state. The cells have
// no default here and are set by Blank, from which the screens below start.
struct Screen {
  ScreenCell cells[ScreenRows][ScreenColumns];
  // Both cursor fields count from 0 while the terminal's addresses count from 1: row 2, column 45
  // is pinned as "\x1b[3;46H".
  int cursorRow = 0;
  int cursorColumn = 0;
  bool cursorVisible = true;
  bool bell = false;
};

// Fills every cell with a space in one attribute: background in bits 4 to 6, foreground in the low
// half, blink in bit 7. The default 0x07 is light grey on black. The attribute of a blank matters
// even without text, because its background shows.
Screen Blank(uint8_t attribute = 0x07) {
  Screen screen;
  for (auto& row : screen.cells) {
    for (ScreenCell& cell : row) cell = {' ', attribute};
  }
  return screen;
}

// Overwrites cells from a 0-based position on and leaves the others alone. Nothing wraps or is
// clipped, so column plus the length of the text must stay within ScreenColumns. The cast keeps
// glyph bytes above 0x7F, such as 0xDA, from turning negative where char is signed.
void Put(Screen& screen, int row, int column, const std::string& text, uint8_t attribute) {
  for (size_t i = 0; i < text.size(); ++i)
    screen.cells[row][column + static_cast<int>(i)] = {static_cast<uint8_t>(text[i]), attribute};
}

// A form of labels and values, a rule of dashes and a field on blue.
Screen Form() {
  Screen screen = Blank();
  // The label ends at column 4 and the value starts at 6. Column 5 stays a 0x07 blank, yet the
  // pinned bytes send "Name: " in one look, since a blank shows only its background and that is
  // black either way.
  Put(screen, 0, 0, "Name:", 0x0E);
  Put(screen, 0, 6, "Zed", 0x0F);
  // Twenty equal cells let a terminal with a repeat string send "-\x1b[19b", one dash and 19 more;
  // vt100's pinned bytes hold all twenty dashes.
  Put(screen, 1, 0, std::string(20, '-'), 0x07);
  // The rule above ends with the cursor at column 20, so a line feed and "\x1b[20C" reach column
  // 40 without a whole address.
  Put(screen, 2, 40, "field", 0x1F);
  // Columns 4 to 9 between the two letters are blank. After a clear they need no writing, and the
  // gap is crossed by "\x1b[6C".
  Put(screen, 4, 3, "a", 0x07);
  Put(screen, 4, 10, "b", 0x07);
  screen.cursorRow = 2;
  screen.cursorColumn = 45;
  return screen;
}

// The form with its value recoloured, the field gone, a cell moved and
// the cursor elsewhere.
Screen FormChanged() {
  // Starting from Form keeps all other cells equal, so a second frame after Form has only the
  // changes below to send.
  Screen screen = Form();
  // Only the attribute changes, from white to light green. With colours the text is sent again as
  // "\x1b[92mZed"; on vt100 both attributes look merely bold, and its second frame does not touch
  // this word.
  Put(screen, 0, 6, "Zed", 0x0A);
  // The blanks match the rest of the row, so the whole row can be erased: a carriage return and
  // "\x1b[K" are shorter than an address and five spaces.
  Put(screen, 2, 40, "     ", 0x07);
  // Moving the letter from column 10 to 12 takes two steps, as the old cell must become blank too.
  // The pinned bytes go to "\x1b[5;11H" and write two spaces and the letter, rewriting the blank
  // at column 11 instead of moving over it.
  Put(screen, 4, 10, " ", 0x07);
  Put(screen, 4, 12, "b", 0x07);
  Put(screen, 7, 2, "c", 0x0C);
  screen.cursorRow = 4;
  screen.cursorColumn = 13;
  return screen;
}

// A box of line glyphs with a bright title, and a blinking word.
Screen Box() {
  // Every blank is on blue, so the first frame sets "44" before it clears and the clear itself
  // paints the background. Changing between this screen and a black one touches every row, which
  // is what brings out the long runs of "\x1b[K".
  Screen screen = Blank(0x17);
  // PC line glyphs, 12 cells from column 10 to 21. With ISO-8859-1 on xterm they go out as
  // "lqqqqqqqqqqk" in the alternate set, with UTF-8 on linux as three bytes each.
  Put(screen, 3, 10, "\xDA" + std::string(10, '\xC4') + "\xBF", 0x1F);
  Put(screen, 4, 10, "\xB3", 0x1F);
  Put(screen, 4, 12, "Title", 0x1E);
  Put(screen, 4, 21, "\xB3", 0x1F);
  // Blinking light red on black. With 8 colours the bright half is bold, which the box has already
  // turned on, so only "\x1b[5;31;40m" is sent.
  Put(screen, 6, 0, "WAIT", 0x8C);
  // With the cursor hidden its position does not show, and the pinned frames of this screen end
  // without a move to it.
  screen.cursorVisible = false;
  return screen;
}

// Something in the bottom-right corner, the cursor on the status line.
Screen Corner() {
  Screen screen = Blank();
  Put(screen, 24, 0, "Status", 0x70);
  // Written directly, the last cell can scroll some terminals. The ansi bytes write "#" one column
  // early, step back with "\x1b[D", and insert a blank with "\x1b[1@" that pushes it into the
  // corner. The screen type's bytes write it in place.
  Put(screen, 24, 79, "#", 0x4E);
  // The cursor stands on the row the corner was written in, so ansi needs just the column,
  // "\x1b[7G".
  screen.cursorRow = 24;
  screen.cursorColumn = 6;
  // The bell leads the frame as "\x07", before any move.
  screen.bell = true;
  return screen;
}

// Gives the bytes of one frame alone, as the string starts empty on each call. What the terminal
// shows is carried in shown from call to call, so the result depends on the frames encoded before
// with the same one.
std::string Encode(const Capabilities& caps, EncoderCaches& made, const Screen& screen,
                   ShownTerminal& shown) {
  std::string bytes;
  Frame frame{screen.cells, screen.cursorRow, screen.cursorColumn, screen.cursorVisible,
              screen.bell};
  EncodeFrame(caps, made, frame, shown, bytes);
  return bytes;
}

// The screens are functions, so each case builds its own. The codeset decides how line glyphs are
// sent, apart from what the terminal type can do.
struct Case {
  const char* type;
  const char* codeset;
  Screen (*first)();
  Screen (*second)();
  // The first screen on a terminal whose cells are unknown, the second
  // after it, then the first again.
  std::string bytes[3];
};

TEST(FrameBytes, EachFrameAsPinned) {
  // Some literals are split because a hex escape takes in every hex digit after it: "\x0f"
  // followed by the letter a in one literal would be read as a single escape. Keep those splits
  // when changing the bytes.
  const Case cases[] = {
      {"xterm-256color",
       "UTF-8",
       Form,
       FormChanged,
       {"\x1b(B\x1b[0;40m\x1b[H\x1b[2J\x1b[93mName: "
        "\x1b[97mZed\x0a\x0d\x1b[37m-\x1b[19b\x0a\x1b[20C\x1b[97;44mfield\x1b[5;4H\x1b[37;40ma\x1b["
        "6Cb\x1b[3;46H\x1b[?12l\x1b[?25h",
        "\x1b[1;7H\x1b[92mZed\x0a\x0a\x0d\x1b[K\x1b[5;11H  \x1b[37mb\x1b[8;3H\x1b[91mc\x1b[5;14H",
        "\x1b[1;7H\x1b[97mZed\x1b[3;41H\x1b[44mfield\x1b[5;11H\x1b[37;40mb  \x1b[67b\x1b[8;3H "
        "\x1b[77b\x1b[3;46H"}},
      {"xterm",
       "ISO-8859-1",
       Box,
       Form,
       {"\x1b(B\x1b[0;44m\x1b[H\x1b[2J\x1b[?25l\x1b[4;11H\x1b[1;37m\x1b(0lqqqqqqqqqqk\x0a\x1b["
        "12Dx\x1b[C\x1b[33m\x1b(BTitle\x1b[4C\x1b[37m\x1b(0x\x0a\x0a\x0d\x1b[5;31;40m\x1b(BWAIT",
        "\x1b[H\x1b(B\x1b[0;1;33;40mName: "
        "\x1b[37mZed\x1b[K\x0a\x0d\x1b(B\x1b[0;37;40m-\x1b[19b\x1b[K\x0a\x0d "
        "\x1b[39b\x1b[1;44mfield\x1b[40m\x1b[K\x0a\x0d\x1b[K\x0a   \x1b(B\x1b[0;37;40ma "
        "\x1b[5bb\x1b[K\x0a\x0d\x1b[K\x0a\x1b[K\x0a\x1b[K\x0a\x1b[K\x0a\x1b[K\x0a\x1b[K\x0a\x1b["
        "K\x0a\x1b[K\x0a\x1b[K\x0a\x1b[K\x0a\x1b[K\x0a\x1b[K\x0a\x1b[K\x0a\x1b[K\x0a\x1b[K\x0a\x1b["
        "K\x0a\x1b[K\x0a\x1b[K\x0a\x1b[K\x0a\x1b[K\x1b[3;46H\x1b[?12l\x1b[?25h",
        "\x1b[?25l\x1b[H\x1b[44m\x1b[K\x0a\x1b[K\x0a\x1b[K\x0a "
        "\x1b[9b\x1b[1m\x1b(0lqqqqqqqqqqk\x1b[K\x0a\x0d\x1b(B \x1b[9b\x1b(0x\x1b(B \x1b[33mTitle   "
        " \x1b[37m\x1b(0x\x1b[K\x0a\x0d\x1b[K\x0a\x1b[5;31;40m\x1b(BWAIT\x1b[44m\x1b[K\x0a\x0d\x1b["
        "K\x0a\x1b[K\x0a\x1b[K\x0a\x1b[K\x0a\x1b[K\x0a\x1b[K\x0a\x1b[K\x0a\x1b[K\x0a\x1b[K\x0a\x1b["
        "K\x0a\x1b[K\x0a\x1b[K\x0a\x1b[K\x0a\x1b[K\x0a\x1b[K\x0a\x1b[K\x0a\x1b[K\x0a\x1b[K"}},
      {"vt100",
       "ANSI_X3.4-1968",
       Form,
       FormChanged,
       {"\x1b[m\x0f\x1b[H\x1b[J\x1b[1mName: "
        "Zed\x0a\x0d\x1b[m\x0f--------------------\x0a\x1b[20C\x1b[1;7mfield\x1b[5;4H\x1b[m\x0f"
        "a\x1b[6Cb\x1b[3;46H",
        "\x0d\x1b[K\x1b[5;11H  b\x1b[8;3H\x1b[1mc\x1b[5;14H",
        "\x1b[3;41H\x1b[7mfield\x1b[5;11H\x1b[m\x0f"
        "b  \x1b[8;3H \x1b[3;46H"}},
      {"linux",
       "UTF-8",
       Box,
       FormChanged,
       {"\x1b[m\x0f\x1b[44m\x1b[H\x1b[J\x1b[?25l\x1b[?1c\x1b[4;11H\x1b[1;"
        "37m\xe2\x94\x8c\xe2\x94\x80\xe2\x94\x80\xe2\x94\x80\xe2\x94\x80\xe2\x94\x80\xe2\x94\x80"
        "\xe2\x94\x80\xe2\x94\x80\xe2\x94\x80\xe2\x94\x80\xe2\x94\x90\x0a\x1b[12D\xe2\x94\x82 "
        "\x1b[33mTitle\x1b[4C\x1b[37m\xe2\x94\x82\x0a\x0a\x0d\x1b[5;31;40mWAIT",
        "\x1b[H\x1b[m\x0f\x1b[1;33;40mName: "
        "\x1b[32mZed\x1b[K\x0a\x0d\x1b[m\x0f\x1b[37;40m--------------------\x1b[K\x0a\x0d\x1b["
        "K\x0a\x1b[K\x0a   a        b\x1b[K\x0a\x0d\x1b[K\x0a\x1b[K\x0a  "
        "\x1b[1;31mc\x1b[K\x0a\x0d\x1b[K\x0a\x1b[K\x0a\x1b[K\x0a\x1b[K\x0a\x1b[K\x0a\x1b[K\x0a\x1b["
        "K\x0a\x1b[K\x0a\x1b[K\x0a\x1b[K\x0a\x1b[K\x0a\x1b[K\x0a\x1b[K\x0a\x1b[K\x0a\x1b[K\x0a\x1b["
        "K\x0a\x1b[K\x1b[5;14H\x1b[?25h\x1b[?0c",
        "\x1b[?25l\x1b[?1c\x1b[H\x1b[44m\x1b[K\x0a\x1b[K\x0a\x1b[K\x0a          "
        "\x1b["
        "37m\xe2\x94\x8c\xe2\x94\x80\xe2\x94\x80\xe2\x94\x80\xe2\x94\x80\xe2\x94\x80\xe2\x94\x80"
        "\xe2\x94\x80\xe2\x94\x80\xe2\x94\x80\xe2\x94\x80\xe2\x94\x90\x1b[K\x0a\x0d          "
        "\xe2\x94\x82 \x1b[33mTitle    "
        "\x1b[37m\xe2\x94\x82\x1b[K\x0a\x0d\x1b[K\x0a\x1b[5;31;40mWAIT\x1b[44m\x1b[K\x0a\x0d\x1b["
        "K\x0a\x1b[K\x0a\x1b[K\x0a\x1b[K\x0a\x1b[K\x0a\x1b[K\x0a\x1b[K\x0a\x1b[K\x0a\x1b[K\x0a\x1b["
        "K\x0a\x1b[K\x0a\x1b[K\x0a\x1b[K\x0a\x1b[K\x0a\x1b[K\x0a\x1b[K\x0a\x1b[K\x0a\x1b[K"}},
      {"ansi",
       "UTF-8",
       Form,
       Corner,
       {"\x1b[0;10m\x1b[H\x1b[J\x1b[1;33;40mName: \x1b[37mZed "
        "\x1b[70b\x1b[2;1H\x1b[0;10;37;40m-\x1b[19b \x1b[59b\x1b[3;1H "
        "\x1b[39b\x1b[1;44mfield\x1b[40m \x1b[34b\x1b[4;1H \x1b[79b\x1b[5;1H   \x1b[0;10;37;40ma "
        "\x1b[5bb \x1b[68b\x1b[6;1H \x1b[79b\x1b[7;1H \x1b[79b\x1b[8;1H \x1b[79b\x1b[9;1H "
        "\x1b[79b\x1b[10;1H \x1b[79b\x1b[11;1H \x1b[79b\x1b[12;1H \x1b[79b\x1b[13;1H "
        "\x1b[79b\x1b[14;1H \x1b[79b\x1b[15;1H \x1b[79b\x1b[16;1H \x1b[79b\x1b[17;1H "
        "\x1b[79b\x1b[18;1H \x1b[79b\x1b[19;1H \x1b[79b\x1b[20;1H \x1b[79b\x1b[21;1H "
        "\x1b[79b\x1b[22;1H \x1b[79b\x1b[23;1H \x1b[79b\x1b[24;1H \x1b[79b\x1b[25;1H \x1b[77b "
        "\x1b[D \x1b[D\x1b[1@ \x1b[3;46H",
        "\x07\x1b[H \x1b[79b\x1b[2;1H \x1b[79b\x1b[3;41H \x1b[39b\x1b[5;4H "
        "\x1b[76b\x1b[25;1H\x1b[30;47mStatus\x1b[72C\x1b[1;33;41m#\x1b[D\x1b[40m\x1b[1@ \x1b[7G",
        "\x1b[HName: "
        "\x1b[37mZed\x1b[B\x0d\x1b[0;10;37;40m-\x1b[19b\x1b[3;41H\x1b[1;44mfield\x1b[5;4H\x1b[0;10;"
        "37;40ma\x1b[6Cb\x1b[20B\x0d \x1b[77b \x1b[D\x1b[1@ \x1b[3;46H"}},
      {"screen",
       "UTF-8",
       Corner,
       FormChanged,
       {"\x07\x1b[m\x0f\x1b[H\x1b[J\x1b[40m                                                        "
        "                        \x1b[2;1H                                                         "
        "                       \x1b[3;1H                                                          "
        "                      \x1b[4;1H                                                           "
        "                     \x1b[5;1H                                                            "
        "                    \x1b[6;1H                                                             "
        "                   \x1b[7;1H                                                              "
        "                  \x1b[8;1H                                                               "
        "                 \x1b[9;1H                                                                "
        "                \x1b[10;1H                                                                "
        "                \x1b[11;1H                                                                "
        "                \x1b[12;1H                                                                "
        "                \x1b[13;1H                                                                "
        "                \x1b[14;1H                                                                "
        "                \x1b[15;1H                                                                "
        "                \x1b[16;1H                                                                "
        "                \x1b[17;1H                                                                "
        "                \x1b[18;1H                                                                "
        "                \x1b[19;1H                                                                "
        "                \x1b[20;1H                                                                "
        "                \x1b[21;1H                                                                "
        "                \x1b[22;1H                                                                "
        "                \x1b[23;1H                                                                "
        "                \x1b[24;1H                                                                "
        "                \x1b[25;1H\x1b[30;47mStatus\x1b[40m                                       "
        "                                  \x1b[1;33;41m#\x1b[25;7H\x1b[40m\x1b[34h\x1b[?25h",
        "\x1b[HName: "
        "\x1b[32mZed\x0a\x0d\x1b[m\x0f\x1b[37;40m--------------------\x1b[5;4Ha\x1b[8Cb\x1b[8;"
        "3H\x1b[1;31mc\x1b[17B\x0d      \x1b[73C \x1b[5;14H",
        "\x07\x1b[H         \x0a\x0d                    \x1b[5;4H \x1b[8C \x1b[8;3H "
        "\x1b[17B\x0d\x1b[m\x0f\x1b[30;47mStatus\x1b[73C\x1b[1;33;41m#\x1b[25;7H\x1b[40m"}},
  };
  for (const Case& c : cases) {
    Capabilities caps;
    std::string whyNot;
    ASSERT_TRUE(LoadCapabilities(c.type, caps, whyNot)) << whyNot;
    ChooseGlyphs(caps, c.codeset);
    // Both live through all the frames of one terminal and start anew for the next: kept strings
    // belong to one terminal's capabilities, and a fresh ShownTerminal is what makes the first
    // frame reset and clear.
    EncoderCaches made;
    ShownTerminal shown;
    // The third is equal to the first, but its bytes differ since it is drawn over the second
    // without a clear.
    const Screen screens[3] = {c.first(), c.second(), c.first()};
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(Encode(caps, made, screens[i], shown), c.bytes[i]) << c.type << ", frame " << i;
    Screen again = screens[2];
    // A bell is an event, not part of what is shown: left set, it would send "\x07" again for
    // Corner. Without it an unchanged screen must cost no bytes at all.
    again.bell = false;
    EXPECT_EQ(Encode(caps, made, again, shown), "") << c.type << ": the same screen again";
  }
}

// Repeats are kept once made, in slots or, too long for one, apart; the
// slots start afresh once they fill up. Each kind, asked for again and
// again across those starts, gives the bytes the terminal's string makes.
TEST(FrameBytes, KeptRepeatsAreTheTerminalsBytes) {
  Capabilities caps;
  std::string whyNot;
  ASSERT_TRUE(LoadCapabilities("xterm-256color", caps, whyNot)) << whyNot;
  // An empty repeat string would leave nothing to compare, so the test stops here.
  ASSERT_FALSE(caps.repeat.empty());
  // Both send the glyph and then the count less one, so 20 blanks give a space and "\x1b[19b". The
  // second adds zero parameters to make the bytes long.
  const std::string formats[] = {caps.repeat,
                                 "%p1%c\x1b[%p2%{1}%-%d;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0b"};
  for (const std::string& format : formats) {
    caps.repeat = format;
    // New for each format, since repeats kept from the previous one would hold its bytes.
    EncoderCaches made;
    for (int round = 0; round < 3; ++round) {
      // More kinds than the slots hold, each asked for twice in a row.
      for (int count = 2; count < 60; ++count) {
        // The glyph follows from the count, so the counts 2 to 59 make 58 different kinds in each
        // round.
        const int glyph = count % 2 == 0 ? ' ' : '-';
        // Expanded straight from the format, without the caches, so that a wrongly kept repeat
        // cannot agree with itself.
        const std::string expected = ExpandCapability(format, glyph, count);
        for (int twice = 0; twice < 2; ++twice) {
          // The second request can be met from what the first one kept. The bytes are taken by
          // their length and compared before the next request, which may start the slots afresh.
          const KeptBytes repeat = RepeatOf(caps, made, glyph, count);
          EXPECT_EQ(std::string(repeat.bytes, repeat.length), expected)
              << format << ": " << count << " times '" << static_cast<char>(glyph) << "'";
        }
      }
    }
  }
}

}  // namespace
