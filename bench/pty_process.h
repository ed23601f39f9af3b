// SPDX-License-Identifier: MIT
#pragma once
// A program on a pseudo-terminal of 80 x 25, as a user's terminal runs it:
// the benchmark types on the master side and reads everything the program
// writes, with the moment each byte arrived.
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "bench/screen_emulator.h"

struct PtyProcess {
  pid_t pid = -1;
  int master = -1;
  int pidFd = -1;       // becomes readable when the program has ended
  int64_t startNs = 0;  // just before the fork
  int64_t endNs = 0;    // when the end was seen; 0 while it runs
  int exitStatus = -1;  // as waitpid gives it
  bool outputClosed = false;
  uint64_t totalBytes = 0;
  int64_t lastByteNs = 0;  // when the last read returned bytes
  // Bytes read but not yet given to the screen. The reader only reads and
  // notes the time while bytes keep coming, so that its own work never
  // delays the moment it sees the last byte of a frame.
  std::string unparsed;
  EmulatedScreen screen;
  // While recording, every byte the program wrote, and where in it each
  // key typed with TypeKey began: the floor program is made from these.
  bool recording = false;
  std::string transcript;
  std::vector<size_t> keyStarts;
};

int64_t NowNs();

// Starts argv[0] (a path) in folder with TERM=xterm-256color and a UTF-8
// locale; false with the reason when that fails. Only `recording` is kept
// of what process held.
bool StartOnPty(PtyProcess& process, const std::vector<std::string>& argv,
                const std::string& folder, std::string& whyNot);

void TypeBytes(PtyProcess& process, const std::string& bytes);
// A key the user types (not a reply to the program's query): while
// recording, what the program writes after it is the key's.
void TypeKey(PtyProcess& process, const std::string& key);

// What arrived in one read window.
struct Burst {
  uint64_t bytes = 0;
  int64_t lastByteNs = 0;  // 0 when nothing arrived
  bool complete = false;   // the condition held (or there was none)
};

// Reads until `done` holds for the screen and then no byte arrives for
// quietMs, or until limitMs have passed. Without `done`, reads until the
// first quiet gap after the first byte, or until limitMs without any byte.
Burst ReadFrame(PtyProcess& process, int quietMs, int limitMs,
                const std::function<bool(const EmulatedScreen&)>& done = nullptr);

// Reads and drops output for ms (the program's own pace, e.g. while idle).
uint64_t DrainFor(PtyProcess& process, int64_t ms);

// Waits up to limitMs for the program to end, reading its output; true
// when it ended. endNs is the moment the end was seen.
bool WaitForEnd(PtyProcess& process, int limitMs);

// Ends the program if it still runs (SIGKILL) and releases the terminal.
void StopProcess(PtyProcess& process);
