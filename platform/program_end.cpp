// SPDX-License-Identifier: MIT
#include "platform/program_end.h"

ExitHandler ExitProc = nullptr;
int RunErrorNumber = 0;
ShortText RunErrorFile;

namespace {

struct ProgramEnd {
  int exitCode;
};

void RunExitChain() {
  while (ExitProc != nullptr) {
    ExitHandler handler = ExitProc;
    ExitProc = nullptr;
    handler();
  }
}

}  // namespace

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
    case 15: return "invalid drive number";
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
  // The name may come from a file (the movement name): show any byte that
  // is not printable ASCII as \xNN, so nothing reaches the terminal raw.
  report += " on ";
  for (uint8_t byte : RunErrorFile.View()) {
    if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
      report += static_cast<char>(byte);
    } else {
      static const char hex[] = "0123456789ABCDEF";
      report += "\\x";
      report += hex[byte >> 4];
      report += hex[byte & 15];
    }
  }
  return report;
}
