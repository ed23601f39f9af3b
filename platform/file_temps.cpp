// SPDX-License-Identifier: MIT
#include "platform/file_temps.h"

#include <unistd.h>

#include <atomic>
#include <cstring>

#include "platform/file_services.h"

char PendingTempPaths[PendingTempSlots][TempPathCapacity];

// A slot is in use while its first byte is not NUL. That byte is written
// last when a slot is filled and first when it is freed, with a signal
// fence between, so a signal handler never reads half a path.
void RegisterPendingTemp(int slot, const std::string& path) {
  char* entry = PendingTempPaths[slot];
  entry[0] = '\0';
  std::atomic_signal_fence(std::memory_order_seq_cst);
  size_t length = path.size() < TempPathCapacity ? path.size() : TempPathCapacity - 1;
  if (length == 0) return;
  std::memcpy(entry + 1, path.data() + 1, length - 1);
  entry[length] = '\0';
  std::atomic_signal_fence(std::memory_order_seq_cst);
  entry[0] = path[0];
}

void ForgetPendingTemp(int slot) {
  PendingTempPaths[slot][0] = '\0';
  std::atomic_signal_fence(std::memory_order_seq_cst);
}

void RemovePendingTempFiles() {
  for (char* entry : PendingTempPaths) {
    if (entry[0] == '\0') continue;
    unlink(entry);
    entry[0] = '\0';
  }
}
