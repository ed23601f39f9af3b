// SPDX-License-Identifier: MIT
// A save replaces KYT.CFG first and the others after it, all while its
// journal is there. So a read that finds no journal before and after it,
// and KYT.CFG the same file both times, overlapped no replacement: every
// file it read is of one set.
#include "app/set_reading.h"

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "app/folder_session.h"
#include "app/program_report.h"
#include "app/script_file_set.h"
#include "app/script_files.h"
#include "platform/exit_codes.h"
#include "platform/file_services.h"
#include "platform/program_end.h"

namespace {

// About two seconds in all: a save takes milliseconds.
constexpr int ReadAttempts = 40;
constexpr long PauseNanoseconds = 50'000'000;

struct SetSnapshot {
  std::vector<std::string> pending;  // journals of saves under way or interrupted
  FileIdentity config;
};

SetSnapshot TakeSnapshot() {
  return {SurveyLeftovers(IsScriptSetFileName).pending,
          IdentifyFile(ScriptFileName(FileOf(ScriptFileId::Config), FileUse::ReadOrWrite))};
}

bool SameSnapshot(const SetSnapshot& a, const SetSnapshot& b) {
  return a.pending == b.pending && SameFileIdentity(a.config, b.config);
}

void Pause() {
  timespec pause{0, PauseNanoseconds};
  nanosleep(&pause, nullptr);
}

int LoadAndReport() {
  int code = RunProgram(LoadScriptFiles);
  ReportProgramEnd(code);
  return code;
}

}  // namespace

int ReadWhileNoSaveRuns(int (*reader)(), bool evenIfInterrupted) {
  SetSnapshot before;
  for (int attempt = 0; attempt < ReadAttempts; ++attempt) {
    if (attempt > 0) Pause();
    before = TakeSnapshot();
    bool lastAttempt = attempt + 1 == ReadAttempts;
    if (!before.pending.empty() && !(lastAttempt && evenIfInterrupted)) continue;
    int code = reader();
    if (SameSnapshot(before, TakeSnapshot()) || lastAttempt) return code;
  }
  std::string journal = before.pending.empty() ? "" : " (" + before.pending.front() + ")";
  std::fprintf(stderr,
               "kytcfg: a save in %s is under way or was interrupted%s; the next kytcfg --set or "
               "screen start puts it right; nothing was read\n",
               FolderShown().c_str(), EscapedFileName(ShortText(journal)).c_str());
  return ExitBadUsage;
}

int ReadScriptSetUnlocked() { return ReadWhileNoSaveRuns(LoadAndReport, false); }
