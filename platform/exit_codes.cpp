// SPDX-License-Identifier: MIT
#include "platform/exit_codes.h"

#include <algorithm>

#include "platform/file_services.h"

namespace {

// ExitFileMissing and ExitValuesDiffer are both 1, so the single row for 1 has to word both cases.
const ExitCodeMeaning programCodes[] = {
    {ExitDone, "done, also after \"Time expired!\""},
    {ExitFileMissing, "a required file is missing, a problem (--check) or a difference (--diff)"},
    {ExitBadUsage, "bad usage, no terminal, or the folder is in use"},
};

// Those a user, a shell or a service manager sends to end a program. The
// faults (SIGSEGV and the like) end it by their own default action.
const SignalExitCode signalCodes[] = {
    {SIGINT, ExitCtrlBreak, "Ctrl-C or SIGINT; nothing is saved"},
    {SIGTERM, ExitTerminated, "SIGTERM; changes not saved are kept in NAME.save"},
    {SIGHUP, ExitHangup,
     "the terminal went away, or SIGHUP; changes not saved are kept in NAME.save"},
    {SIGQUIT, 128 + SIGQUIT, "SIGQUIT; changes not saved are kept in NAME.save"},
    {SIGUSR1, 128 + SIGUSR1, "SIGUSR1; changes not saved are kept in NAME.save"},
    {SIGUSR2, 128 + SIGUSR2, "SIGUSR2; changes not saved are kept in NAME.save"},
    {SIGALRM, 128 + SIGALRM, "SIGALRM; changes not saved are kept in NAME.save"},
    {SIGVTALRM, 128 + SIGVTALRM, "SIGVTALRM; changes not saved are kept in NAME.save"},
    {SIGPROF, 128 + SIGPROF, "SIGPROF; changes not saved are kept in NAME.save"},
    {SIGIO, 128 + SIGIO, "SIGIO; changes not saved are kept in NAME.save"},
#ifdef SIGPWR
    {SIGPWR, 128 + SIGPWR, "SIGPWR; changes not saved are kept in NAME.save"},
#endif
};

// DosAccessDenied also covers opening a directory, FIFO or device, and DosDiskReadError a record
// file that ends too soon.
const int fileErrorCodes[] = {DosFileNotFound,  DosPathNotFound, DosTooManyOpenFiles,
                              DosAccessDenied,  DosLinkLoop,     DosDiskReadError,
                              DosDiskWriteError};

}  // namespace

// The spans only view the arrays above, which last as long as the program; each takes its length
// from its array, so an added row shows up without a count to update.
const std::span<const ExitCodeMeaning> ProgramExitCodes{programCodes};
// The header's extern declaration gives these const objects external linkage; without it they
// would be local to this file.
const std::span<const SignalExitCode> SignalExitCodes{signalCodes};
const std::span<const int> FileErrorExitCodes{fileErrorCodes};

int ExitCodeOfSignal(int signalNumber) {
  // Compares only the signalNumber field of each row, and gives the array's end when none matches.
  const auto* row = std::ranges::find(signalCodes, signalNumber, &SignalExitCode::signalNumber);
  // SIGINT is found and gives 255, not 130; SIGKILL (9) has no row and gives 128 + 9 = 137.
  return row != std::end(signalCodes) ? row->code : 128 + signalNumber;
}
