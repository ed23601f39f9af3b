// SPDX-License-Identifier: MIT
#pragma once
// Ending the program, as the PC run time did it: an exit code, a chain of
// exit handlers and the report of a run-time error.
//
// The chain is one pointer: ExitProc holds the newest handler. A handler
// that installs itself remembers the one it replaced and puts it back when
// it runs. When the program ends, by any road, the chain is run: ExitProc is
// taken and cleared, that handler called, and so on while ExitProc is set,
// so each handler runs once, newest first.
#include <string>

#include "platform/short_text.h"

using ExitHandler = void (*)();
extern ExitHandler ExitProc;

// Ends the program with this exit code. Never returns: the stack unwinds to
// RunProgram, which runs the exit chain.
[[noreturn]] void EndProgram(int exitCode);

// Ends the program with a run-time error: the error number is the exit code,
// and the report names the number, its meaning and the file.
[[noreturn]] void StopWithRunError(int errorNumber, const ShortText& fileName);

// Runs a main program and the exit chain after it on every road out (return,
// EndProgram, StopWithRunError). Returns the exit code.
int RunProgram(void (*mainProgram)());

// The error of the last run, 0 when it ended without one.
extern int RunErrorNumber;
extern ShortText RunErrorFile;
const char* DosErrorMeaning(int errorNumber);
// "kytcfg: run-time error 101 (disk write error) on KYT.CFG"
std::string RunErrorReport();
