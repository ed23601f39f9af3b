// SPDX-License-Identifier: MIT
#include "tests/support/screen_fields.h"

#include <gtest/gtest.h>

// Finds fields and their value columns for tests: a 5-character label at column 1 puts the value
// at 1 + 0 + 4 + 5 = 10.
int ValueColumn(const ScreenField& field) {
  int leading = field.column > 1 ? 2 : 0;
  return field.column + leading + 4 + static_cast<int>(field.labelText.size());
}

const ScreenField& FieldOfLine(std::span<const ScreenField> fields, int line) {
  for (const ScreenField& field : fields) {
    if (field.line == line) return field;
  }
  ADD_FAILURE() << "no field shows line " << line;
  // ADD_FAILURE does not return, so the table must hold a field to hand back.
  return fields.front();
}
