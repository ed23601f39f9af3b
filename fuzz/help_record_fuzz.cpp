// SPDX-License-Identifier: MIT
// The help record on any bytes of its size: every slot comes back as its length
// byte says, cut to the slot's capacity (79 for help lines, 39 for the
// troubleshooting texts), and never reads past its slot; the
// troubleshooting screen and a help line under a field draw on the screen.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "app/configurator_state.h"
#include "app/editors.h"
#include "app/field_editor.h"
#include "app/script_files.h"
#include "fuzz/fuzz_checks.h"
#include "platform/keyboard.h"
#include "platform/program_end.h"
#include "platform/scripted_keyboard.h"
#include "tests/support/test_machine.h"

namespace {

struct SlotKind {
  const char* name;
  ShortText (*read)(int index);
  HelpSlots slots;
};
const SlotKind SlotKinds[] = {
    {"help line", HelpLine, HelpLineSlots},
    {"problem", ProblemText, ProblemSlots},
    {"solution", SolutionText, SolutionSlots},
};

void CheckSlots() {
  for (const SlotKind& kind : SlotKinds) {
    const HelpSlots& slots = kind.slots;
    for (int index : {0, -1, slots.count + 1}) {
      FUZZ_CHECK(kind.read(index).Empty(), "%s %d is not empty", kind.name, index);
    }
    for (int index = 1; index <= slots.count; ++index) {
      int offset = slots.offset + (index - 1) * slots.slotSize;
      size_t length = std::min<size_t>(HelpRecord[offset], slots.slotSize - 1);
      std::string_view stored(reinterpret_cast<const char*>(&HelpRecord[offset + 1]), length);
      ShortText text = kind.read(index);
      FUZZ_CHECK(text.View() == stored, "%s %d: %d bytes, the slot holds %zu", kind.name, index,
                 text.length, length);
    }
  }
}

// The screens that show the texts, each left with Enter.
void ShowTroubleshooting() { TroubleshootingScreen(); }
void EditWithEveryHelpLine() {
  for (int index = 1; index <= HelpLineSlots.count; ++index)
    EditLine("old", static_cast<uint8_t>(index), false);
}

void RunScreen(void (*screen)(), int enters) {
  StartTestMachine();
  AfterKeyRead = CheckCursorOnScreen;
  ScriptKeys(std::string(static_cast<size_t>(enters), '\r'));
  int exitCode = RunProgram(screen);
  FUZZ_CHECK(exitCode == 0, "the screen ended with %d", exitCode);
  FUZZ_CHECK(ScriptedKeysLeft() == 0 && QueuedKeyCount() == 0, "a key was left unread");
  CheckCursorOnScreen();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ResetConfiguratorState();
  std::memcpy(HelpRecord, data, std::min<size_t>(size, sizeof HelpRecord));
  CheckSlots();
  RunScreen(ShowTroubleshooting, 1);
  RunScreen(EditWithEveryHelpLine, HelpLineSlots.count);
  return 0;
}
