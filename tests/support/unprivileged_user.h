// SPDX-License-Identifier: MIT
#pragma once
// Permission checks mean nothing to root, and tests run as root in CI: this
// runs a piece of a test as an ordinary user.
#include <functional>

constexpr int CannotDropPrivileges = -1;

// Runs body as an unprivileged user and returns its result (0 to 255). A
// test that does not run as root runs it directly. As root it runs in a
// child process that has become the user "nobody" (65534), in the current
// directory, which is opened to everyone for it. Returns
// CannotDropPrivileges when the child could not change its user.
int RunAsUnprivilegedUser(const std::function<int()>& body);
