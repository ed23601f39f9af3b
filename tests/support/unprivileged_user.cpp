// SPDX-License-Identifier: MIT
#include "tests/support/unprivileged_user.h"

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// Forks when run as root, gives up root in the child and carries the body's result back through
// the exit status, so changes the body makes to memory do not reach the caller.
constexpr uid_t Nobody = 65534;
constexpr int DropFailed = 254;
}  // namespace

int RunAsUnprivilegedUser(const std::function<int()>& body) {
  if (geteuid() != 0) return body();
  if (chmod(".", 0777) != 0) return CannotDropPrivileges;
  pid_t child = fork();
  if (child < 0) return CannotDropPrivileges;
  if (child == 0) {
    // The user goes last: once setuid has given up root, the groups could no longer be changed.
    if (setgroups(0, nullptr) != 0 || setgid(Nobody) != 0 || setuid(Nobody) != 0) {
      _exit(DropFailed);
    }
    // _exit: the child must not run the test framework's exit handlers.
    _exit(body() & 0xFF);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return CannotDropPrivileges;
  int result = WEXITSTATUS(status);
  return result == DropFailed ? CannotDropPrivileges : result;
}
