// SPDX-License-Identifier: MIT
#pragma once
// File names as the screens show them. The movement file's name is a line
// of KYT.CFG, free text: one that names no file of the folder may hold
// bytes that move the cursor or start a colour code, and so hide what it
// is. Such a name is shown escaped, as the run-time report shows it.
#include "console/pipe_output.h"
#include "platform/short_text.h"

// Every byte that is not printable ASCII, the backslash and the bar as
// \xNN (cut to 255 bytes): safe to write anywhere on the screen.
ShortText EscapedForScreen(const ShortText& text);
// The name itself when it names a file here, else EscapedForScreen of it.
ShortText ShownFileName(const ShortText& name);
// A file name in at most width cells: shown as ShownFileName has it, each
// bar as a bar, a longer name cut with CutMarker in its last cell.
PipeText NameInCells(const ShortText& name, int width);
