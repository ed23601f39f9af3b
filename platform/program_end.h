// SPDX-License-Identifier: MIT
#pragma once
// Ending the program, as the PC run time did it: an exit code, a chain of
// exit handlers and the report of a run-time error.
//
// The chain is a stack of undo steps: a start-up step pushes its handler
// right after it has done what the handler undoes, and a step undone early
// pops it again. When the program ends, by any road, the chain is run: the
// newest handler is popped and then called, and so on until the stack is
// empty, so each handler runs once, newest first (one pushed while the chain
// runs comes next).
#include <string>

#include "platform/short_text.h"

using ExitHandler = void (*)();

// Room for every step the program has; one more is a fault of the program,
// which aborts rather than forget an undo.
constexpr int ExitHandlerCapacity = 8;

void PushExitHandler(ExitHandler handler);
// Takes the newest handler off without calling it; nothing when there is none.
void PopExitHandler();
int ExitHandlerCount();
// The newest handler, nullptr when there is none.
ExitHandler NewestExitHandler();
// Forgets every handler without calling one (a fresh start for tests and tools).
void ClearExitHandlers();

// Ends the program with this exit code. Never returns: the stack unwinds to
// RunProgram, which runs the exit chain.
[[noreturn]] void EndProgram(int exitCode);

// Ends the program with a run-time error: the error number is the exit code,
// and the report names the number, its meaning and the file.
[[noreturn]] void StopWithRunError(int errorNumber, const ShortText& fileName);

// Runs a main program and the exit chain after it on every road out (return,
// EndProgram, StopWithRunError, and the signals the terminal's wait turns
// into EndProgram). Returns the exit code.
int RunProgram(void (*mainProgram)());

// While the exit chain runs: the exit code the program ends with, so that
// a handler can tell one end from another (Ctrl-C from a signal, say).
extern int EndingExitCode;

// The error of the last run, 0 when it ended without one.
extern int RunErrorNumber;
extern ShortText RunErrorFile;
const char* DosErrorMeaning(int errorNumber);
// "kytcfg: run-time error 101 (disk write error) on KYT.CFG"
std::string RunErrorReport();
