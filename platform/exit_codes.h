// SPDX-License-Identifier: MIT
#pragma once
// The program's exit codes, each with the meaning `kytcfg --help` shows.
// The README and the manual page list the same codes with the same words;
// tests/checks/exit_codes_test.sh holds them to the --help output.
#include <csignal>
#include <span>

constexpr int ExitDone = 0;
constexpr int ExitFileMissing = 1;
// --diff found values that differ, as diff(1) says it with 1.
constexpr int ExitValuesDiffer = 1;
constexpr int ExitBadUsage = 2;
// Ctrl-C is the PC's Ctrl-Break, which ended a DOS program with 255.
constexpr int ExitCtrlBreak = 255;
// 128 and the signal's number, as a shell reports a program a signal ended.
constexpr int ExitTerminated = 128 + SIGTERM;
constexpr int ExitHangup = 128 + SIGHUP;

struct ExitCodeMeaning {
  int code;
  const char* meaning;
};

// The codes the program ends with by itself.
extern const std::span<const ExitCodeMeaning> ProgramExitCodes;

// The signals that end the program the orderly way (the terminal given back,
// the final screen printed, nothing saved), each with its exit code: 128 and
// its number, but 255 for SIGINT, which is Ctrl-C.
struct SignalExitCode {
  int signalNumber;
  int code;
  const char* meaning;
};
extern const std::span<const SignalExitCode> SignalExitCodes;
// The exit code for a signal of SignalExitCodes; 128 + n for any other.
int ExitCodeOfSignal(int signalNumber);

// A failed file operation ends the program with its DOS error number; these
// are the numbers the file services give (their meanings are those of the
// run-time error report, DosErrorMeaning).
extern const std::span<const int> FileErrorExitCodes;
