// SPDX-License-Identifier: MIT
#include "platform/program_end.h"

#include <cstdio>
#include <cstdlib>

#include "platform/file_services.h"

int EndingExitCode = 0;
int RunErrorNumber = 0;
ShortText RunErrorFile;

namespace {

struct ProgramEnd {
  int exitCode;
};

ExitHandler exitHandlers[ExitHandlerCapacity];
int exitHandlerCount = 0;

// Popped before the call: a handler that ends the program again is not
// called a second time.
void RunExitChain() {
  while (exitHandlerCount > 0) {
    ExitHandler handler = exitHandlers[--exitHandlerCount];
    handler();
  }
}

}  // namespace

void PushExitHandler(ExitHandler handler) {
  if (exitHandlerCount == ExitHandlerCapacity) {
    std::fputs("kytcfg: too many exit handlers\n", stderr);
    std::abort();
  }
  exitHandlers[exitHandlerCount++] = handler;
}

void PopExitHandler() {
  if (exitHandlerCount > 0) --exitHandlerCount;
}

int ExitHandlerCount() { return exitHandlerCount; }

ExitHandler NewestExitHandler() {
  return exitHandlerCount > 0 ? exitHandlers[exitHandlerCount - 1] : nullptr;
}

void ClearExitHandlers() { exitHandlerCount = 0; }

void EndProgram(int exitCode) { throw ProgramEnd{exitCode}; }

void StopWithRunError(int errorNumber, const ShortText& fileName) {
  RunErrorNumber = errorNumber;
  RunErrorFile = fileName;
  throw ProgramEnd{errorNumber};
}

int RunProgram(void (*mainProgram)()) {
  RunErrorNumber = 0;
  RunErrorFile = ShortText();
  int exitCode = 0;
  try {
    mainProgram();
  } catch (const ProgramEnd& end) {
    exitCode = end.exitCode;
  }
  EndingExitCode = exitCode;
  // A handler may itself end the program (a failure while restoring); the
  // rest of the chain still runs, and the first exit code stands.
  for (;;) {
    try {
      RunExitChain();
      break;
    } catch (const ProgramEnd&) {
    }
  }
  return exitCode;
}

const char* DosErrorMeaning(int errorNumber) {
  switch (errorNumber) {
    case 2: return "file not found";
    case 3: return "path not found";
    case 4: return "too many open files";
    case 5: return "file access denied";
    case 6: return "invalid file handle";
    case 12: return "invalid file access code";
    case 14: return "symbolic link loop";
    case 15: return "invalid drive number";
    case 80: return "file exists";
    case 100: return "disk read error";
    case 101: return "disk write error";
    case 102: return "file not assigned";
    case 103: return "file not open";
    case 104: return "file not open for input";
    case 105: return "file not open for output";
    case 106: return "invalid numeric format";
    case 150: return "disk is write-protected";
    case 152: return "drive not ready";
    case 154: return "CRC error in data";
    case 156: return "disk seek error";
    case 162: return "hardware failure";
    default: return "I/O error";
  }
}

std::string RunErrorReport() {
  std::string report = "kytcfg: run-time error " + std::to_string(RunErrorNumber) + " (" +
                       DosErrorMeaning(RunErrorNumber) + ")";
  if (RunErrorFile.Empty()) return report;
  // The name may come from a file (the movement name): nothing of it
  // reaches the terminal raw.
  return report + " on " + EscapedFileName(RunErrorFile);
}
