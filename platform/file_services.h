#pragma once
// The file services DOS gave the program, on a POSIX system. Files are named
// by bare name in the current directory (a name may hold folders, "/"
// apart) and matched without regard to ASCII case. Every failure is
// reported as a DOS error number; nothing here ends the program.
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/short_text.h"

constexpr int DosFileNotFound = 2;
constexpr int DosPathNotFound = 3;
constexpr int DosTooManyOpenFiles = 4;
constexpr int DosAccessDenied = 5;
constexpr int DosDiskReadError = 100;
constexpr int DosDiskWriteError = 101;

// Every POSIX call the services make on files goes through this table, so
// that a test can make any one of them fail. (The directory scans of the
// name matching call opendir and readdir directly, and so does the save's
// writeback hint, sync_file_range, whose result changes nothing.)
struct FileCallTable {
  int (*open)(const char* path, int flags, mode_t mode);
  int (*close)(int descriptor);
  ssize_t (*read)(int descriptor, void* buffer, size_t count);
  ssize_t (*write)(int descriptor, const void* buffer, size_t count);
  int (*fsync)(int descriptor);
  int (*fstat)(int descriptor, struct stat* status);
  int (*lstat)(const char* path, struct stat* status);
  ssize_t (*readlink)(const char* path, char* buffer, size_t size);
  int (*access)(const char* path, int mode);
  int (*fchmod)(int descriptor, mode_t mode);
  int (*fchown)(int descriptor, uid_t owner, gid_t group);
  int (*rename)(const char* from, const char* to);
  int (*unlink)(const char* path);
};
extern const FileCallTable RealFileCalls;
extern FileCallTable FileCalls;  // starts as RealFileCalls

// The DOS error for a failed call's errno. Errors with no DOS meaning of
// their own (EIO among them) are a disk read or a disk write error, as the
// operation was reading or writing.
int DosErrorOf(int errnoValue, bool writing);

// The path a name stands for: each part matched in its folder, an exact
// match first, else the first entry in byte order that equals it without
// regard to ASCII case, else the part as written.
struct ResolvedName {
  std::string path;
  bool folderMissing = false;  // a folder on the way does not exist
  int errorNumber = 0;         // a folder could not be read
};
ResolvedName ResolveFileName(const ShortText& name, bool writing);

// Opens the file and closes it again without reading: 0, or the DOS error
// of the open.
int TryOpenFile(const ShortText& name);

// Reads a file's bytes in blocks. Anything but a regular file is refused
// with error 5 (a FIFO is opened without blocking, so it never hangs).
struct FileReader {
  int descriptor = -1;
  int errorNumber = 0;  // the first failure; 0 while there was none
  bool atEnd = false;
  size_t position = 0;
  size_t filled = 0;
  uint8_t buffer[16384];
};
int OpenFileReader(FileReader& reader, const ShortText& name);
// The next byte without taking it; -1 at the end of the file and after a
// failed read (then errorNumber tells why).
int PeekFileByte(FileReader& reader);
void SkipFileByte(FileReader& reader);  // takes the byte PeekFileByte showed
// Passes over every byte up to the next CR, LF or Ctrl-Z, a buffer at a
// time, and leaves that byte to be taken: returns it, or -1 at the end of
// the file and after a failed read. An overlong line costs a few scans of
// each block, not a call per byte.
int SkipToLineEnd(FileReader& reader);
// Closes the file; returns the first failure of reading or closing, or 0.
int CloseFileReader(FileReader& reader);

// Reads the first `size` bytes of a file, opened for reading only; a file
// that holds fewer is a disk read error (100).
int ReadFileRecord(const ShortText& name, uint8_t* record, size_t size);

// The save of a set of files, all or nothing. Each file is written to a
// temporary file beside its target (beside a symbolic link's target, so the
// link stays); when all of them are written they are flushed to disk, and
// only when all of them are flushed are they renamed over their targets, and
// the folders flushed.
// An existing target keeps its permission bits (and its owner where the
// system allows); one that may not be written, or that is not a regular
// file, stops the save with error 5 before anything is renamed. On a
// failure no temporary file is left; before the renames every target is as
// it was. A name that exists in another case is replaced, never doubled.
struct FileContent {
  ShortText name;
  std::string_view bytes;
};
struct FileFailure {
  int errorNumber = 0;  // 0: the save succeeded
  ShortText fileName;
};
constexpr int MaxFilesInSet = 8;
FileFailure SaveFileSet(const FileContent* files, int count);

// The temporary files of a save in progress, one per slot ("" when free),
// so that a crash handler can remove them.
constexpr int PendingTempSlots = MaxFilesInSet;
constexpr int TempPathCapacity = 4096;
extern char PendingTempPaths[PendingTempSlots][TempPathCapacity];
// Unlinks every pending temporary file. Async-signal-safe: it calls only
// unlink(2) and touches nothing but PendingTempPaths.
void RemovePendingTempFiles();
