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
const PipeText Separator = " |9\xb3 ";

}  // namespace

void TroubleshootingScreen() {
  ClearScreenWithStatus();
  WritePipe(TitleLine);
  WritePipe(SpaceString(31) + "|\x0fProblem" + Separator + "|\x0fSolution|e");
  for (int k = 1; k <= PairCount; ++k) {
    WritePipe(FitField(ProblemText(k), TextWidth) + Separator +
              FitField(SolutionText(k), TextWidth) + "|e");
  }
  // The pause waits with the cursor hidden, [Hit Enter] centred on row 24;
  // every other pause of the program shows the prompt without the spaces.
  PausePrompt = SpaceString(33) + HitEnterText;
  PauseForEnter();
  PausePrompt = HitEnterText;
}
