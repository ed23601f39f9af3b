// SPDX-License-Identifier: MIT
// WritePipe on any bytes, as a value read from a file may hold them: the
// cursor never leaves the screen, and a run of plain characters moves it
// exactly as the wrap at column 80 and the scroll at row 25 say. The same
// bytes cut into pieces and written piece by piece show what their join
// (cut to 255 bytes) shows written whole.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstring>
#include <string>
#include <vector>

#include "console/pipe_output.h"
#include "fuzz/fuzz_checks.h"
#include "platform/text_screen.h"

namespace {

// True when the screen shows every byte of text as one character: no bar
// and none of the controls 7, 8, 10 and 13.
bool AllPlain(const std::string& text) {
  return text.find_first_of(std::string("|\x07\x08\x0a\x0d")) == std::string::npos;
}

// Where n plain characters written from column, row leave the cursor: the
// cells run on row after row, and past the bottom row the screen scrolls,
// so the cursor stays on row 25.
void ExpectedCursorAfter(size_t count, int column, int row, int& endColumn, int& endRow) {
  size_t cell = static_cast<size_t>(row - 1) * ScreenColumns + (column - 1) + count;
  endColumn = static_cast<int>(cell % ScreenColumns) + 1;
  size_t rows = cell / ScreenColumns;
  endRow = rows >= ScreenRows ? ScreenRows : static_cast<int>(rows) + 1;
}

struct Screen {
  ScreenCell cells[ScreenRows][ScreenColumns];
  int column, row;
  uint8_t attribute;
};

Screen ScreenNow() {
  Screen screen{};
  std::memcpy(screen.cells, ScreenCells, sizeof screen.cells);
  screen.column = CursorColumn();
  screen.row = CursorRow();
  screen.attribute = TextAttribute;
  return screen;
}

Screen WrittenFrom(int column, int row, uint8_t attribute, const std::string& joined,
                   const std::vector<std::string>* pieces) {
  ResetTextScreen();
  MoveCursor(column, row);
  TextAttribute = attribute;
  if (pieces == nullptr) {
    WritePipe(PipeText(joined));
  } else {
    StartPipeText();
    for (const std::string& piece : *pieces) WritePipePiece(piece);
    EndPipeText();
  }
  return ScreenNow();
}

void CheckPiecesShowTheirJoin(FuzzedDataProvider& input) {
  const int column = input.ConsumeIntegralInRange<int>(1, ScreenColumns);
  const int row = input.ConsumeIntegralInRange<int>(1, ScreenRows);
  const auto attribute = input.ConsumeIntegral<uint8_t>();
  std::vector<std::string> pieces(input.ConsumeIntegralInRange<size_t>(1, 8));
  std::string joined;
  for (std::string& piece : pieces) {
    piece = input.ConsumeRandomLengthString(120);
    joined += piece;
  }
  const Screen whole = WrittenFrom(column, row, attribute, joined, nullptr);
  const Screen pieced = WrittenFrom(column, row, attribute, joined, &pieces);
  const bool same = std::memcmp(whole.cells, pieced.cells, sizeof whole.cells) == 0 &&
                    whole.column == pieced.column && whole.row == pieced.row &&
                    whole.attribute == pieced.attribute;
  FUZZ_CHECK(same, "%zu pieces of %zu bytes show other than their join", pieces.size(),
             joined.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  if (input.ConsumeBool()) {
    CheckPiecesShowTheirJoin(input);
    return 0;
  }
  ResetTextScreen();
  // Any place, also one off the screen, which the firmware ignores.
  MoveCursor(input.ConsumeIntegralInRange<int>(-2, 83), input.ConsumeIntegralInRange<int>(-2, 28));
  CheckCursorOnScreen();
  while (input.remaining_bytes() > 0) {
    std::string text = input.ConsumeRandomLengthString(ShortText::Capacity);
    int column = CursorColumn();
    int row = CursorRow();
    WritePipe(PipeText(text));
    CheckCursorOnScreen();
    if (AllPlain(text)) {
      int endColumn = 0;
      int endRow = 0;
      ExpectedCursorAfter(text.size(), column, row, endColumn, endRow);
      FUZZ_CHECK(CursorColumn() == endColumn && CursorRow() == endRow,
                 "%zu plain bytes from %d,%d left the cursor at %d,%d, not %d,%d", text.size(),
                 column, row, CursorColumn(), CursorRow(), endColumn, endRow);
    }
  }
  return 0;
}
