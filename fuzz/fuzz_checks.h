// SPDX-License-Identifier: MIT
#pragma once
// What every fuzz target shares: a failed check prints what broke and
// aborts, so libFuzzer keeps the input that did it.
#include <cstdio>
#include <cstdlib>

#include "platform/text_screen.h"

#define FUZZ_CHECK(condition, ...)                                                         \
  do {                                                                                     \
    if (!(condition)) {                                                                    \
      std::fprintf(stderr, "%s:%d: check failed: %s\n  ", __FILE__, __LINE__, #condition); \
      std::fprintf(stderr, __VA_ARGS__);                                                   \
      std::fputc('\n', stderr);                                                            \
      std::abort();                                                                        \
    }                                                                                      \
  } while (0)

// The cursor is always on a cell of the 80 x 25 screen.
inline void CheckCursorOnScreen() {
  FUZZ_CHECK(CursorColumn() >= 1 && CursorColumn() <= ScreenColumns && CursorRow() >= 1 &&
                 CursorRow() <= ScreenRows,
             "cursor at column %d, row %d", CursorColumn(), CursorRow());
}
