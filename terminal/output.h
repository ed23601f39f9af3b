// SPDX-License-Identifier: MIT
#pragma once
// Bytes to the terminal through a descriptor of our own that never blocks
// (output.cpp): a terminal that takes no more is waited on, never spun on,
// and a signal always gets its turn at once.
#include <cstddef>
#include <cstdint>
#include <string>

struct TerminalOutput {
  int fd = -1;
  std::string pending;  // bytes not yet taken by the terminal, from `sent` on
  size_t sent = 0;
};

// Opens the terminal of the standard output for the presenter's output.
bool OpenTerminalOutput(TerminalOutput& output);
// Puts bytes behind any the terminal has not taken yet and sends what it
// takes now.
void SendBytes(TerminalOutput& output, const std::string& bytes);
// The queue, with the bytes already taken let go, for bytes written
// straight behind those still waiting (a frame, without a copy of its own);
// SendQueued then sends what the terminal takes now.
std::string& QueueEnd(TerminalOutput& output);
void SendQueued(TerminalOutput& output);
// True while the terminal has not taken all bytes sent.
inline bool OutputPending(const TerminalOutput& output) {
  return output.sent < output.pending.size();
}
// Sends what the terminal takes now: true when nothing is left. A write
// interrupted by a signal of the waits' road returns at once (false) when
// yieldToSignals, so that the wait loop acts on the signal.
bool FlushOutput(TerminalOutput& output, bool yieldToSignals);
// Sends what is left, waiting until deadlineMs (monotonic) at the longest:
// true when all went out.
bool FlushOutputBy(TerminalOutput& output, int64_t deadlineMs);
