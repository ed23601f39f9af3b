// SPDX-License-Identifier: MIT
#include "app/program_report.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/folder_session.h"
#include "app/sample_set_hint.h"
#include "app/script_files.h"
#include "platform/exit_codes.h"
#include "platform/file_services.h"
#include "platform/program_end.h"

// Turns the end of a run into stderr text and a final exit code. The missing file is not
// remembered from start-up: the start-up steps are walked again until one fails.
ShortText FirstMissingFile() {
  // The tables hold what was read before the stop, KYT.CFG's movement name
  // among it, so the steps find the same file again.
  for (const StartupStep& step : StartupSteps) {
    if (step.action != StartupAction::StopIfMissing) continue;
    const ScriptFile& file = FileOf(step.file);
    if (MissingAtStartup(file)) return ScriptFileName(file, FileUse::StartupTest);
  }
  return ShortText();
}

void ReportProgramEnd(int exitCode) {
  if (RunErrorNumber != 0) {
    std::fprintf(stderr, "%s in %s\n", RunErrorReport().c_str(), FolderShown().c_str());
    return;
  }
  if (exitCode != ExitFileMissing) return;
  if (!CaseTwinsFound.empty()) {
    std::fprintf(stderr, "kytcfg: %s in %s differ only in case; rename or remove one\n",
                 CaseTwinsText(CaseTwinsFound).c_str(), FolderShown().c_str());
    return;
  }
  std::fprintf(stderr, "kytcfg: %s not found in %s\n", EscapedFileName(FirstMissingFile()).c_str(),
               FolderShown().c_str());
  HintAtSampleSet();
}

int WithOutputWritten(int exitCode) {
  errno = 0;
  if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return exitCode;
  // A write that failed inside printf left nothing to flush: an empty
  // write finds the cause again (a descriptor not open for writing, a full
  // device), and writes nothing.
  if (errno == 0 && write(STDOUT_FILENO, "", 0) == 0) errno = 0;
  std::fprintf(stderr, "kytcfg: cannot write to standard output: %s\n",
               errno != 0 ? std::strerror(errno) : "a write failed");
  // 1 is a result too (--check's problems, --diff's differences), and it
  // was lost with the output.
  return exitCode == ExitDone || exitCode == ExitFileMissing ? DosDiskWriteError : exitCode;
}
