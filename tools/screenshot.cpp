// SPDX-License-Identifier: MIT
// Draws a screen of the real program as an SVG picture. The Configurator
// runs in-process on a scratch copy of a folder of script files, with
// scripted keys and the settable clock at noon, and the picture is the
// screen model as it stood when the program asked for the key after the
// last one given (or as the program left it, when those keys quit it).
//
//   screenshot FOLDER KEYS OUTPUT.svg
//   screenshot FOLDER --screen main-menu|main-configuration|troubleshooting OUTPUT.svg
//
// KEYS are key codes, each character its own code, with \r Enter, \e Esc,
// \b Backspace, \t Tab, \\ a backslash and \xNN the code NN in hex (a key
// without a character is \x00 and its scan code: \x00\x48 is Up).
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/configurator_state.h"
#include "app/main_menu.h"
#include "console/console_start.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/program_end.h"
#include "platform/scripted_keyboard.h"
#include "platform/text_screen.h"
#include "terminal/colours.h"
#include "terminal/glyphs.h"

namespace fs = std::filesystem;

namespace {

const char Usage[] =
    "Usage: screenshot FOLDER KEYS OUTPUT.svg\n"
    "       screenshot FOLDER --screen main-menu|main-configuration|troubleshooting OUTPUT.svg\n"
    "KEYS: characters as themselves, \\r Enter, \\e Esc, \\b Backspace, \\t Tab, \\\\, \\xNN\n";

struct NamedScreen {
  const char* name;
  const char* keys;
};
const NamedScreen NamedScreens[] = {
    {"main-menu", "\r"},
    {"main-configuration", "\r1"},
    {"troubleshooting", "\r7"},
};

// One cell is CellWidth x CellHeight pixels; the glyph's baseline stands
// Baseline pixels below the cell's top. At this font size the line-drawing
// glyphs of a monospace font (ascent plus descent about 1.16 em) fill the
// cell's height, so a line drawn down consecutive rows stays unbroken.
constexpr int CellWidth = 10;
constexpr int CellHeight = 19;
constexpr int Baseline = 15;
const char TextStyle[] =
    "font-family=\"DejaVu Sans Mono, Liberation Mono, Menlo, Consolas, monospace\" "
    "font-size=\"16.6\"";

// The clock stands at noon, so that a picture never depends on the hour.
constexpr int32_t Noon = 12 * 3'600'000;

// The VGA palette, indexed by PC colour number (bit 0 blue, 1 green, 2 red,
// 3 bright); colour 6 is brown, not dark yellow.
const char* const VgaColours[16] = {
    "#000000", "#0000aa", "#00aa00", "#00aaaa", "#aa0000", "#aa00aa", "#aa5500", "#aaaaaa",
    "#555555", "#5555ff", "#55ff55", "#55ffff", "#ff5555", "#ff55ff", "#ffff55", "#ffffff"};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The key codes a KEYS argument stands for; false on a bad escape.
bool ParseKeys(const std::string& notation, std::string& codes) {
  for (size_t i = 0; i < notation.size(); ++i) {
    if (notation[i] != '\\') {
      codes += notation[i];
      continue;
    }
    if (++i == notation.size()) return false;
    switch (notation[i]) {
      case 'r': codes += '\r'; break;
      case 'e': codes += '\x1b'; break;
      case 'b': codes += '\b'; break;
      case 't': codes += '\t'; break;
      case '\\': codes += '\\'; break;
      case 'x': {
        if (i + 2 >= notation.size()) return false;
        int high = HexDigit(notation[i + 1]);
        int low = HexDigit(notation[i + 2]);
        if (high < 0 || low < 0) return false;
        codes += static_cast<char>(high * 16 + low);
        i += 2;
        break;
      }
      default: return false;
    }
  }
  return true;
}

bool KeysOfScreen(const char* name, std::string& codes) {
  for (const NamedScreen& screen : NamedScreens) {
    if (std::strcmp(name, screen.name) == 0) {
      codes = screen.keys;
      return true;
    }
  }
  return false;
}

// The screen at the read of the first key code past the given ones.
int codesBeforeShot = 0;
int codesRead = 0;
bool shotTaken = false;
ScreenCell shotCells[ScreenRows][ScreenColumns];
int shotColumn = 1;
int shotRow = 1;
bool shotCursorVisible = false;

void KeepScreen() {
  std::memcpy(shotCells, ScreenCells, sizeof shotCells);
  shotColumn = CursorColumn();
  shotRow = CursorRow();
  shotCursorVisible = CursorVisible();
}

// Runs after every key code read; the one past the given keys is never
// acted on: its screen is kept and the run ends.
void KeepScreenAtLastKey() {
  if (codesRead++ < codesBeforeShot) return;
  KeepScreen();
  shotTaken = true;
  EndProgram(0);
}

// Runs the Configurator in the current folder with the scripted codes;
// returns its exit code, and leaves its screen in shotCells.
int RunWithScriptedKeys(const std::string& codes) {
  ClearExitHandlers();
  ResetTextScreen();
  UseSettableClock(Noon);
  StartScriptedKeyboard();
  InitConsole();
  ResetConfiguratorState();
  codesBeforeShot = static_cast<int>(codes.size());
  AfterKeyRead = KeepScreenAtLastKey;
  ScriptKeys(codes + '\r');  // the extra code is read, never acted on
  int exitCode = RunProgram(RunConfigurator);
  AfterKeyRead = nullptr;
  if (!shotTaken) {
    KeepScreen();
    int unread = ScriptedKeysLeft() + QueuedKeyCount() - 1;
    if (unread > 0)
      std::fprintf(stderr, "screenshot: the program ended, key codes unread: %d\n", unread);
  }
  return exitCode;
}

// The rows of the kept screen that hold something, for a report.
std::string ScreenText() {
  std::string text;
  for (const auto& row : shotCells) {
    std::string line;
    for (const ScreenCell& cell : row) line += static_cast<char>(cell.character);
    line.erase(line.find_last_not_of(' ') + 1);
    if (!line.empty()) text += "  " + line + "\n";
  }
  return text;
}

// Runs the Configurator in a scratch copy of folder, so that nothing it
// saves reaches the folder; returns its exit code (-1: no run).
int RunOnScratchCopy(const fs::path& folder, const std::string& codes, std::string& whyNot) {
  std::string pattern = (fs::temp_directory_path() / "kytcfg-screenshot-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    whyNot = "cannot make a scratch folder";
    return -1;
  }
  const fs::path scratch = pattern;
  const fs::path previous = fs::current_path();
  std::error_code error;
  fs::copy(folder, scratch, fs::copy_options::recursive, error);
  int exitCode = -1;
  if (error) {
    whyNot = "cannot copy " + folder.string() + ": " + error.message();
  } else {
    fs::current_path(scratch);
    exitCode = RunWithScriptedKeys(codes);
    fs::current_path(previous);
  }
  fs::remove_all(scratch, error);
  return exitCode;
}

// The glyph of a byte as UTF-8, escaped for XML text.
void AppendGlyph(std::string& svg, uint8_t byte) {
  char32_t glyph = GlyphOf(byte);
  switch (glyph) {
    case U'&': svg += "&amp;"; return;
    case U'<': svg += "&lt;"; return;
    case U'>': svg += "&gt;"; return;
    default: break;
  }
  char utf8[4];
  svg.append(utf8, static_cast<size_t>(EncodeUtf8(glyph, utf8)));
}

// The picture shows each attribute as the presenter does on a terminal of
// 16 colours; the VGA palette is indexed by PC colour number, which is the
// ANSI number with its bits 0 and 2 swapped back.
Look LookOfCell(const ScreenCell& cell) {
  return LookOfAttribute(cell.attribute, ColourDepth::Sixteen);
}
uint8_t Foreground(const ScreenCell& cell) {
  return static_cast<uint8_t>(AnsiColourOf(LookOfCell(cell).foreground));
}
uint8_t Background(const ScreenCell& cell) {
  return static_cast<uint8_t>(AnsiColourOf(LookOfCell(cell).background));
}
bool Blank(const ScreenCell& cell) { return GlyphOf(cell.character) == U' '; }

std::string Rect(int x, int y, int width, int height, uint8_t colour) {
  return "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
         std::to_string(width) + "\" height=\"" + std::to_string(height) + "\" fill=\"" +
         VgaColours[colour] + "\"/>\n";
}

// One rectangle per run of a row's cells on the same background other than
// the black of the whole picture.
void AppendBackgrounds(std::string& svg, int row) {
  const ScreenCell* cells = shotCells[row];
  for (int start = 0, end; start < ScreenColumns; start = end) {
    uint8_t background = Background(cells[start]);
    for (end = start + 1; end < ScreenColumns && Background(cells[end]) == background;) ++end;
    if (background != 0) {
      svg += Rect(start * CellWidth, row * CellHeight, (end - start) * CellWidth, CellHeight,
                  background);
    }
  }
}

// One text element per run of a row's non-blank cells in the same colour,
// every glyph placed at its cell's own x, so that the columns line up in
// any font.
void AppendGlyphRuns(std::string& svg, int row) {
  const ScreenCell* cells = shotCells[row];
  for (int start = 0, end; start < ScreenColumns; start = end) {
    end = start + 1;
    if (Blank(cells[start])) continue;
    while (end < ScreenColumns && !Blank(cells[end]) &&
           Foreground(cells[end]) == Foreground(cells[start]))
      ++end;
    std::string xs;
    for (int column = start; column < end; ++column) {
      xs += (column > start ? " " : "") + std::to_string(column * CellWidth);
    }
    svg += "<text x=\"" + xs + "\" y=\"" + std::to_string(row * CellHeight + Baseline) +
           "\" fill=\"" + VgaColours[Foreground(cells[start])] + "\">";
    for (int column = start; column < end; ++column) AppendGlyph(svg, cells[column].character);
    svg += "</text>\n";
  }
}

std::string ScreenAsSvg() {
  const std::string width = std::to_string(ScreenColumns * CellWidth);
  const std::string height = std::to_string(ScreenRows * CellHeight);
  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + width + "\" height=\"" + height +
         "\" viewBox=\"0 0 " + width + " " + height + "\">\n";
  svg += Rect(0, 0, ScreenColumns * CellWidth, ScreenRows * CellHeight, 0);
  svg += "<g shape-rendering=\"crispEdges\">\n";
  for (int row = 0; row < ScreenRows; ++row) AppendBackgrounds(svg, row);
  svg += "</g>\n<g " + std::string(TextStyle) + ">\n";
  for (int row = 0; row < ScreenRows; ++row) AppendGlyphRuns(svg, row);
  svg += "</g>\n";
  if (shotCursorVisible) {
    const ScreenCell& under = shotCells[shotRow - 1][shotColumn - 1];
    // The underline of the usual cursor shape, two pixels above the cell's
    // bottom, in the colour of the character under it.
    svg += Rect((shotColumn - 1) * CellWidth, shotRow * CellHeight - 3, CellWidth, 2,
                Foreground(under));
  }
  return svg + "</svg>\n";
}

}  // namespace

int main(int argc, char** argv) {
  const bool named = argc == 5 && std::strcmp(argv[2], "--screen") == 0;
  if (argc != 4 && !named) {
    std::fputs(Usage, stderr);
    return 2;
  }
  std::string codes;
  if (named ? !KeysOfScreen(argv[3], codes) : !ParseKeys(argv[2], codes)) {
    std::fprintf(stderr, "screenshot: %s '%s'\n%s", named ? "no screen named" : "bad KEYS",
                 argv[named ? 3 : 2], Usage);
    return 2;
  }
  if (!fs::is_directory(argv[1])) {
    std::fprintf(stderr, "screenshot: %s is not a folder\n", argv[1]);
    return 2;
  }
  std::string whyNot;
  int exitCode = RunOnScratchCopy(argv[1], codes, whyNot);
  if (exitCode != 0) {
    if (whyNot.empty()) {
      whyNot =
          "the program ended with exit code " + std::to_string(exitCode) + ":\n" + ScreenText();
    }
    if (RunErrorNumber != 0) whyNot = RunErrorReport();
    std::fprintf(stderr, "screenshot: %s\n", whyNot.c_str());
    return 1;
  }
  const char* output = argv[argc - 1];
  std::ofstream out(output, std::ios::binary | std::ios::trunc);
  out << ScreenAsSvg();
  out.close();
  if (!out) {
    std::fprintf(stderr, "screenshot: cannot write %s\n", output);
    return 1;
  }
  return 0;
}
