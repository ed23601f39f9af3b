// SPDX-License-Identifier: MIT
#pragma once
// The program's own files found in the current folder (the lines an earlier
// run kept), which anyone who may write the folder could have planted or
// replaced. A file is read or removed only when it is what this program
// writes: a regular file of the user running it, with no other link, of a
// size the program could have written. It is opened without following a
// link and without blocking, and judged by the open descriptor itself, so
// that no other file can stand in between the check and the read.
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_services.h"

// Whether two names name one file here: equal without regard to ASCII
// case, as every name of the folder is matched.
bool NamesMatch(std::string_view a, std::string_view b);

// The entries of the current folder as readdir gives them, with their
// d_type; failure is the errno of a listing that failed (0: none). From
// the held listing while one is held (HoldFolderListing); the entries stay
// until the next call.
struct FolderEntries {
  std::vector<std::string> names;
  std::vector<unsigned char> types;
};
const FolderEntries& CurrentFolderEntries(int& failure);
// The entries of a folder: the current one (".") as CurrentFolderEntries
// gives them, any other listed now into room.
const FolderEntries& FolderEntriesOf(const std::string& folder, FolderEntries& room, int& failure);

// The entries of the current folder, in byte order ("." and ".." left out).
// errorNumber is the DOS error of a folder that could not be listed.
std::vector<std::string> CurrentFolderNames(int& errorNumber);

enum class OwnFileVerdict : uint8_t {
  Own,           // opened: the reader is ready
  Gone,          // not there (any more)
  SymbolicLink,  // never followed
  Folder,
  NotRegular,  // a FIFO, a socket, a device
  OtherOwner,
  OtherLinks,  // more than one name: another file's bytes, perhaps
  TooLong,     // longer than the program ever writes it
  Unreadable,  // the open or the status failed (errorNumber says why)
};
struct OwnFile {
  OwnFileVerdict verdict = OwnFileVerdict::Gone;
  int errorNumber = 0;  // DOS error, for Unreadable
};

// Opens name (a bare name of the current folder, in its case on disk) for
// reading when it is the program's own file of at most maxBytes. Only for
// Own is the reader open; the caller reads it and closes it.
OwnFile OpenOwnFile(FileReader& reader, const std::string& name, off_t maxBytes);

// What a verdict says of a file in a message: "a symbolic link" and so on;
// "" for Own.
const char* OwnFileVerdictText(OwnFileVerdict verdict);

// Removes name when it still is the file that was opened (identity): the
// entry is checked just before the unlink, which never follows a link in
// any case. Returns 0, or the DOS error (80 when the name now stands for
// another file, which is left alone).
int RemoveOwnFile(const std::string& name, const FileIdentity& identity);
