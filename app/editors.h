// SPDX-License-Identifier: MIT
#pragma once
// The screens behind the main menu's options 1 to 5 and 7.
#include <cstdint>

#include "platform/short_text.h"

void EditMainConfiguration();
void EditMovements();
void EditTimedSpells();
void EditPvpInformation();
void EditRelogInformation();
void TroubleshootingScreen();

ShortText DecimalText(int32_t value);
