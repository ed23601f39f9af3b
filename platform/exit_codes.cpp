#include "platform/exit_codes.h"

#include "platform/file_services.h"

namespace {

const ExitCodeMeaning programCodes[] = {
    {ExitDone, "done, also after \"Time expired!\""},
    {ExitFileMissing, "a required file is missing, or --check found a problem"},
    {ExitBadUsage, "bad usage, no terminal, or the folder is in use"},
    {ExitCtrlBreak, "Ctrl-C or SIGINT; nothing is saved"},
    {ExitTerminated, "SIGTERM; nothing is saved"},
    {ExitHangup, "the terminal went away; nothing is saved"},
};

const int fileErrorCodes[] = {DosFileNotFound,  DosPathNotFound, DosTooManyOpenFiles,
                              DosAccessDenied,  DosLinkLoop,     DosDiskReadError,
                              DosDiskWriteError};

}  // namespace

const std::span<const ExitCodeMeaning> ProgramExitCodes{programCodes};
const std::span<const int> FileErrorExitCodes{fileErrorCodes};
