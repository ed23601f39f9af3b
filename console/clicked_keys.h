// SPDX-License-Identifier: MIT
#pragma once
// A click of the mouse as the key of the option clicked. The screens name
// their options with labels: "[K]" in the editors and "(n)" in the main
// menu, the brackets in magenta, and "[Hit Enter]" for a pause. A click on a
// label, or on the text and value that follow it on its row, acts as that
// key; found on the screen model, so no screen has to know of the mouse.
#include <cstdint>

// The key of the option shown at this cell (1-based), or -1 for none.
int KeyOfClickedCell(int column, int row);
// The wheel pages where a screen offers "[-]" and "[+]": the key of the
// label the turn stands for (back "-", forward "+"), or -1 when the screen
// shows none.
int KeyOfWheelTurn(bool forward);
