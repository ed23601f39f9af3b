// SPDX-License-Identifier: MIT
#pragma once
// Where the editors' fields stand on their screens, read from the field
// tables, for tests that look at a field's value column.
#include <span>

#include "app/field_screen.h"

// The first screen column of the field's value: after its leading spaces
// (a field that does not start its row), "[K] " and the label.
int ValueColumn(const ScreenField& field);
// The field that shows line of its table; the test fails when none does.
const ScreenField& FieldOfLine(std::span<const ScreenField> fields, int line);
