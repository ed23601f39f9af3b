// SPDX-License-Identifier: MIT
#include "app/configurator_state.h"

#include "app/loaded_lines.h"
#include "app/main_menu.h"
#include "app/recovery_files.h"
#include "app/recovery_scan.h"
#include "app/script_files.h"
#include "app/status_line.h"

// Brings shared state back to its starting values, partly through the reset functions of its
// owners and partly by assigning globals directly.
void ResetConfiguratorState() {
  ClearScriptTables();
  ForgetLinesAsLoaded();
  SaveOnExit = true;
  UserChoseTheEnd = false;
  RecoveryNotes.clear();
  RecoveryLostError = 0;
  ForgetRecoveryFiles();
  StatusText = "";
}
