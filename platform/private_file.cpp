// SPDX-License-Identifier: MIT
// A new file that replaces nothing: the program's own files beside the
// script's, such as the lines kept when it ends without saving.
#include <unistd.h>

#include <cerrno>

#include "platform/file_services.h"
#include "platform/file_steps.h"

int CreatePrivateFile(const ShortText& name, std::string_view bytes) {
  ResolvedName resolved = ResolveFileName(name, true);
  if (resolved.errorNumber != 0) return resolved.errorNumber;
  if (resolved.folderMissing) return DosPathNotFound;
  // The resolved path is an entry of another case when one is there, so
  // O_EXCL refuses every spelling of the name.
  int failure = WriteNewFile(resolved.path, bytes);
  if (failure == 0) return 0;
  if (failure == EEXIST) return DosFileExists;
  // Created but not written whole: gone again, so nothing half is taken
  // for the whole.
  if (PathExists(resolved.path)) FileCalls.unlink(resolved.path.c_str());
  return DosErrorOf(failure, true);
}
