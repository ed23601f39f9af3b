// SPDX-License-Identifier: MIT
// WritePipe on any bytes, as a value read from a file may hold them: the
// cursor never leaves the screen, and a run of plain characters moves it
// exactly as the wrap at column 80 and the scroll at row 25 say.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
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
