// SPDX-License-Identifier: MIT
#include "app/program_report.h"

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
  std::fprintf(stderr, "kytcfg: %s not found in %s\n", EscapedFileName(FirstMissingFile()).c_str(),
               FolderShown().c_str());
  HintAtSampleSet();
}

int WithOutputWritten(int exitCode) {
  errno = 0;
  if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return exitCode;
  std::fprintf(stderr, "kytcfg: cannot write to standard output: %s\n",
               errno != 0 ? std::strerror(errno) : "a write failed");
  return exitCode != ExitDone ? exitCode : DosDiskWriteError;
}
