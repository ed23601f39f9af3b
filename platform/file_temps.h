// SPDX-License-Identifier: MIT
#pragma once
// The slots of PendingTempPaths (file_services.h), filled and freed by the
// save while its temporary files exist.
#include <string>

// Fills the slot so that a signal arriving at any moment sees either an
// empty slot or the whole path.
void RegisterPendingTemp(int slot, const std::string& path);
void ForgetPendingTemp(int slot);
