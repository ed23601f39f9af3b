// SPDX-License-Identifier: MIT
#pragma once
// The PC keyboard's codes, once for the whole program. A key with a
// character is one code, its byte; a key without one is 0 and then its
// scan code (platform/keyboard.h).
#include <cstdint>

// Bytes of keys with a character.
constexpr uint8_t CtrlA = 1;
constexpr uint8_t CtrlC = 3;  // Ctrl-Break
constexpr uint8_t CtrlE = 5;
constexpr uint8_t Backspace = 8;
constexpr uint8_t Tab = 9;
constexpr uint8_t CtrlK = 11;
constexpr uint8_t Enter = 13;
constexpr uint8_t CtrlU = 21;
constexpr uint8_t CtrlZ = 26;  // also the script files' end mark
constexpr uint8_t Esc = 27;

// Scan codes of keys without one. The function keys and the codes with
// Shift, Ctrl and Alt are in the terminal's key table (terminal/key_table.cpp).
constexpr uint8_t ScanShiftTab = 15;
constexpr uint8_t ScanHome = 71;
constexpr uint8_t ScanUp = 72;
constexpr uint8_t ScanPageUp = 73;
constexpr uint8_t ScanLeft = 75;
constexpr uint8_t ScanRight = 77;
constexpr uint8_t ScanEnd = 79;
constexpr uint8_t ScanDown = 80;
constexpr uint8_t ScanPageDown = 81;
constexpr uint8_t ScanInsert = 82;
constexpr uint8_t ScanDelete = 83;
