// SPDX-License-Identifier: MIT
#include "platform/exit_codes.h"

#include <algorithm>

#include "platform/file_services.h"

namespace {

const ExitCodeMeaning programCodes[] = {
    {ExitDone, "done, also after \"Time expired!\""},
    {ExitFileMissing, "a required file is missing, or --check found a problem"},
    {ExitBadUsage, "bad usage, no terminal, or the folder is in use"},
};

// Those a user, a shell or a service manager sends to end a program. The
// faults (SIGSEGV and the like) end it by their own default action.
const SignalExitCode signalCodes[] = {
    {SIGINT, ExitCtrlBreak, "Ctrl-C or SIGINT; nothing is saved"},
    {SIGTERM, ExitTerminated, "SIGTERM; nothing is saved"},
    {SIGHUP, ExitHangup, "the terminal went away, or SIGHUP; nothing is saved"},
    {SIGQUIT, 128 + SIGQUIT, "SIGQUIT; nothing is saved"},
    {SIGUSR1, 128 + SIGUSR1, "SIGUSR1; nothing is saved"},
    {SIGUSR2, 128 + SIGUSR2, "SIGUSR2; nothing is saved"},
    {SIGALRM, 128 + SIGALRM, "SIGALRM; nothing is saved"},
    {SIGVTALRM, 128 + SIGVTALRM, "SIGVTALRM; nothing is saved"},
    {SIGPROF, 128 + SIGPROF, "SIGPROF; nothing is saved"},
    {SIGIO, 128 + SIGIO, "SIGIO; nothing is saved"},
#ifdef SIGPWR
    {SIGPWR, 128 + SIGPWR, "SIGPWR; nothing is saved"},
#endif
};

const int fileErrorCodes[] = {DosFileNotFound,  DosPathNotFound, DosTooManyOpenFiles,
                              DosAccessDenied,  DosLinkLoop,     DosDiskReadError,
                              DosDiskWriteError};

}  // namespace

const std::span<const ExitCodeMeaning> ProgramExitCodes{programCodes};
const std::span<const SignalExitCode> SignalExitCodes{signalCodes};
const std::span<const int> FileErrorExitCodes{fileErrorCodes};

int ExitCodeOfSignal(int signalNumber) {
  const auto* row = std::ranges::find(signalCodes, signalNumber, &SignalExitCode::signalNumber);
  return row != std::end(signalCodes) ? row->code : 128 + signalNumber;
}
