// SPDX-License-Identifier: MIT
// The troubleshooting screen: the help file's 20 problems with their
// solutions, shown until Enter.
#include "app/editors.h"
#include "app/field_editor.h"
#include "app/script_files.h"
#include "app/status_line.h"
#include "console/line_input.h"

namespace {

constexpr int PairCount = 20;
constexpr uint8_t TextWidth = 38;
// Space, light blue vertical line (code page 437), space: with 38 cells on
// either side the line stands in column 40 of every row.
constexpr PipeLiteral Separator = " " + LightBlue + "\xb3 ";

}  // namespace

void TroubleshootingScreen() {
  ClearScreenWithStatus();
  WritePipe(TitleLine);
  WritePipeJoined(Spaces(31), White, "Problem", Separator, White, "Solution", NewLine);
  for (int k = 1; k <= PairCount; ++k) {
    StartPipeText();
    PutFitField(ProblemText(k).View(), TextWidth);
    WritePipePiece(Separator);
    PutFitField(SolutionText(k).View(), TextWidth);
    WritePipePiece(NewLine);
    EndPipeText();
  }
  // The pause waits with the cursor hidden, [Hit Enter] centred on row 24.
  PauseForEnter(SpaceString(33) + HitEnterText);
}
