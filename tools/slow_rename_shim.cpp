// SPDX-License-Identifier: MIT
// A library to preload into kytcfg for the end-to-end test of a save that
// dies half-way: rename(2) as usual, except that the rename after the
// first KYTCFG_SLOW_RENAME_AFTER ones first creates the file named by
// KYTCFG_SLOW_RENAME_FLAG and then waits a minute, long enough for the
// test to kill the process there. Used as LD_PRELOAD=build/slow_rename_shim.so
// with both variables in kytcfg's environment.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

namespace {

using RenameCall = int (*)(const char*, const char*);

int renamesDone = 0;

int RenamesBeforeTheSlowOne() {
  const char* after = std::getenv("KYTCFG_SLOW_RENAME_AFTER");
  return after == nullptr ? -1 : std::atoi(after);  // NOLINT(cert-err34-c): a test's own setting
}

void RaiseFlag() {
  const char* flag = std::getenv("KYTCFG_SLOW_RENAME_FLAG");
  if (flag == nullptr) return;
  int descriptor = open(flag, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (descriptor >= 0) close(descriptor);
}

}  // namespace

extern "C" int rename(const char* from, const char* to) {
  static auto next = reinterpret_cast<RenameCall>(dlsym(RTLD_NEXT, "rename"));
  if (renamesDone++ == RenamesBeforeTheSlowOne()) {
    RaiseFlag();
    sleep(60);
  }
  return next(from, to);
}
