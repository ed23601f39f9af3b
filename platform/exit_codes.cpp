#include "platform/exit_codes.h"

#include "platform/file_services.h"

namespace {

const ExitCodeMeaning programCodes[] = {
    {ExitDone, "done, also after \"Time expired!\""},
    {ExitFileMissing, "a required file is missing"},
    {ExitBadUsage, "bad usage, no terminal, or another kytcfg edits the folder"},
    {ExitCtrlBreak, "Ctrl-C or SIGINT; nothing is saved"},
    {ExitTerminated, "SIGTERM; changes not saved are kept in NAME.save"},
    {ExitHangup, "the terminal went away; changes not saved are kept in NAME.save"},
};

const int fileErrorCodes[] = {DosFileNotFound,  DosPathNotFound, DosTooManyOpenFiles,
                              DosAccessDenied,  DosLinkLoop,     DosDiskReadError,
                              DosDiskWriteError};

}  // namespace

const std::span<const ExitCodeMeaning> ProgramExitCodes{programCodes};
const std::span<const int> FileErrorExitCodes{fileErrorCodes};
