// SPDX-License-Identifier: MIT
#pragma once
// Fault injection for the file services: every call of FileCalls is
// counted, and the Nth one (of one kind, or of any) fails with an errno.
#include <sys/types.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

struct FileFaultLog {
  int failAt = 0;        // 1-based number of the call that fails; 0: none
  std::string failKind;  // "read", "open", ...; "" counts every call
  int failErrno = 0;
  int calls = 0;  // calls counted so far (of failKind, or all)
  bool fired = false;
  // The path the failed call was about: its argument, or the path opened
  // for its descriptor.
  std::string failedPath;
  std::string failedKind;
  std::vector<std::string> renamedTargets;         // renames that succeeded
  std::vector<std::pair<std::string, int>> opens;  // path and flags of each open
  std::map<int, std::string> descriptorPaths;
  // Called before every call with its kind; a test may look around there.
  std::function<void(const std::string& kind)> beforeCall;
  // The kind and path of every call, in order (a rename's path is its target).
  std::vector<std::pair<std::string, std::string>> callLog;
  // The process "dies" before call number killAt (1-based, of any kind;
  // 0: never): SimulatedKill is thrown, and nothing more of the save runs.
  int killAt = 0;
  int callsBeforeKill = 0;
  // kill(2) says this process no longer runs, as if it had died.
  pid_t goneProcess = 0;
};
struct SimulatedKill {
  std::string beforeCall;  // kind and path of the call not made
};
extern FileFaultLog FileFaults;

// Installs the counting calls with a fresh log: call number failAt (1-based,
// of kind failKind or of any kind when it is "") fails with errnoValue.
void InjectFileFaults(int failAt, int errnoValue, const std::string& failKind = "");
// Installs the counting calls with a kill point and no failure.
void InjectKillPoint(int killAt);
// Back to the real calls.
void RemoveFileFaults();
