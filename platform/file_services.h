// SPDX-License-Identifier: MIT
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
#include <vector>

#include "platform/short_text.h"

constexpr int DosFileNotFound = 2;
constexpr int DosPathNotFound = 3;
constexpr int DosTooManyOpenFiles = 4;
constexpr int DosAccessDenied = 5;
// A symbolic link that leads back to itself: no DOS number of its own, so
// one DOS left unused, with a meaning of ours (DosErrorMeaning).
constexpr int DosLinkLoop = 14;
constexpr int DosFileExists = 80;
constexpr int DosDiskReadError = 100;
constexpr int DosDiskWriteError = 101;

// Every POSIX call the services make on files goes through this table, so
// that a test can make any one of them fail. (The directory scans of the
// name matching and the search for leftovers call opendir and readdir
// directly, and the save's writeback hint calls sync_file_range directly:
// its result changes nothing.) kill only asks whether a process still runs.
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
  int (*link)(const char* from, const char* to);
  ssize_t (*llistxattr)(const char* path, char* names, size_t size);
  ssize_t (*lgetxattr)(const char* path, const char* name, void* value, size_t size);
  int (*fsetxattr)(int descriptor, const char* name, const void* value, size_t size, int flags);
  int (*kill)(pid_t process, int signalNumber);
};
extern const FileCallTable RealFileCalls;
extern FileCallTable FileCalls;  // starts as RealFileCalls

// The DOS error for a failed call's errno. Errors with no DOS meaning of
// their own (EIO among them) are a disk read or a disk write error, as the
// operation was reading or writing.
int DosErrorOf(int errnoValue, bool writing);

// The path a name stands for: each part matched in its folder, an exact
// match first, else the first entry in byte order that equals it without
// regard to ASCII case, else the part as written. A name holding a NUL
// resolves to no path: error 3 (path not found). asWrittenMissing: the
// caller has just found no entry spelt as the name's last part is, so
// that is not looked for again.
struct ResolvedName {
  std::string path;
  bool folderMissing = false;  // a folder on the way does not exist
  int errorNumber = 0;         // a folder could not be read
};
ResolvedName ResolveFileName(const ShortText& name, bool writing, bool asWrittenMissing = false);
// Every entry of the name's folder that equals its last part without regard
// to ASCII case, in byte order; none when the folder cannot be listed. Two
// or more are twins that one name cannot tell apart.
std::vector<std::string> NamesLike(const ShortText& name);

// Whether a name read from a file names a file of the current folder: not
// empty, not "." or "..", and no "/", NUL or control byte (below 0x20) in
// it. A name that fails names no file: at start-up it is "not found", and a
// save is not begun with it.
bool IsPlainFileName(const ShortText& name);
// The name as it may be shown in a message or report: each byte that is
// not printable ASCII, and the backslash, as \xNN.
std::string EscapedFileName(const ShortText& name);
// The same for any text that reaches a terminal from outside (an argument,
// an environment variable): nothing in it can send a control sequence.
// backslashAs is what a backslash becomes (two backslashes where the text
// must read back, as a value does).
std::string EscapedText(std::string_view text, std::string_view backslashAs = "\\x5C");

// Opens the file and closes it again without reading: 0, or the DOS error
// of the open.
int TryOpenFile(const ShortText& name);
// While one stands, a file TryOpenFile opened stays open, and the next
// OpenFileReader of the same name, or of a name that resolves to the same
// path, reads through it: a start-up that tests each file and then reads
// it opens it once. The folder is listed once meanwhile, where a name must
// be matched in it, and nothing may change it. Its end closes what was not
// read.
struct TestedFilesKept {
  TestedFilesKept();
  ~TestedFilesKept();
  TestedFilesKept(const TestedFilesKept&) = delete;
  TestedFilesKept& operator=(const TestedFilesKept&) = delete;
};

// While one stands, the current folder is listed at most once, where a
// name must be matched in it, and answered from that listing: for a run of
// looks at names between which nothing changes the folder (the checks of
// the names before a save).
struct FolderListingHeld {
  FolderListingHeld();
  ~FolderListingHeld();
  FolderListingHeld(const FolderListingHeld&) = delete;
  FolderListingHeld& operator=(const FolderListingHeld&) = delete;
};

// A screen start-up lists the current folder once: from the repair of an
// interrupted save to the search for recovery files, the listing the
// first of them takes answers the others (a repair that changes the
// folder lists it again). Nothing else may change the folder between the
// two calls.
void HoldStartupListing();
void ReleaseStartupListing();

// What a file was when it was read, to see at the save whether another
// program changed it since. exists is false for a file that was not there.
struct FileIdentity {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
};
bool SameFileIdentity(const FileIdentity& a, const FileIdentity& b);
// The identity of the file a name stands for now, through symbolic links.
FileIdentity IdentifyFile(const ShortText& name);

// Reads a file's bytes in blocks. Anything but a regular file is refused
// with error 5 (a FIFO is opened without blocking, so it never hangs).
struct FileReader {
  int descriptor = -1;
  int errorNumber = 0;  // the first failure; 0 while there was none
  bool atEnd = false;
  FileIdentity identity;  // of the file opened, set by OpenFileReader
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

// Creates a file that is not there yet, in no case (O_EXCL, never through
// a symbolic link), readable and writable by its owner only, writes the
// bytes and flushes them. Returns 0 or the DOS error: 80 when a file of
// that name, in any case, is already there. A file that could not be
// written whole is removed again.
int CreatePrivateFile(const ShortText& name, std::string_view bytes);

// Reads the first `size` bytes of a file, opened for reading only; a file
// that holds fewer is a disk read error (100).
int ReadFileRecord(const ShortText& name, uint8_t* record, size_t size);

// The save of a set of files, all or nothing. Each file is written to a
// temporary file beside its target (beside a symbolic link's target, so the
// link stays). An existing target keeps its permission bits, its extended
// attributes (ACLs among them) and its owner where the system allows; one
// that may not be written, that is not a regular file, or that the folder
// would not let be replaced (no write permission, the sticky bit of a
// folder owned by another) stops the save with error 5 before any file is
// replaced. A name that exists in another case is replaced, never doubled.
// Only when every temporary is written are they all flushed to disk (their
// writeback started together), and only when all of them are flushed is
// anything replaced.
//
// When every temporary is flushed, a journal ".kytcfg-save-PID" naming the
// set is written and flushed, each old file is kept as a hard link
// ".NAME~kytcfg-old-PID", the folders are flushed, and the temporaries are
// renamed over their targets, then the folders flushed again. A save that
// keeps the set it replaces as the NAME.old set names its journal
// ".kytcfg-keep-PID" too just before the first rename, and renames the old
// files to NAME.old once the set is new (a third folder flush). A target
// with other hard links is not renamed over (that would split it from
// them): its old bytes are kept in that file as a copy and the new bytes
// are written into it in place. When a step of the replacement fails, the
// files already replaced are put back, so on any failure every target is
// as it was (unless putting one back fails too: then setLeftMixed), and no
// temporary, journal or old file is left. When the process dies on the
// way, RepairInterruptedSave of the next start finishes the job.
//
// The app asks before it saves: IsPlainFileName of a name read from a file
// (a save with a name that fails is not begun), ChangedSinceRead for each
// target (the user is asked before another program's work is replaced);
// after a save it takes IdentifyFile of each target as the new "read".
struct FileContent {
  ShortText name;
  std::string_view bytes;
};
struct FileFailure {
  int errorNumber = 0;  // 0: the save succeeded
  ShortText fileName;
  // A replaced target could not be put back either: the set may be mixed
  // until RepairInterruptedSave of the next start makes it whole.
  bool setLeftMixed = false;
  // What that repair will do: finish the set as new (true), or put it back
  // as it was (false). True without setLeftMixed: the set is as it was, but
  // what the save left could be neither removed nor marked as undone, so
  // the next start will finish it (a disk that refuses every change).
  bool repairMakesNew = false;
  // The save succeeded, but the set it replaced could not be kept as the
  // NAME.old set (one could not be put in place): there is none now.
  bool keptNoPreviousSet = false;
};
constexpr int MaxFilesInSet = 8;
// keepPrevious: the set replaced is kept as NAME.old beside each target
// (the replaced files themselves, renamed; nothing where a file was new,
// so that the NAME.old set is the replaced set exactly), as part of the
// save: a repair after a death at any point leaves the set and the .old
// set each whole.
FileFailure SaveFileSet(const FileContent* files, int count, bool keepPrevious = false);

// The NAME.old of the file a name stands for (beside a link's target): its
// path, and its bytes when it is a regular file of this user. exists is
// false when there is none; why says why one there is not taken.
struct PreviousFile {
  std::string path;
  bool exists = false;
  std::string bytes;
  std::string why;  // "" when it was read
};
PreviousFile ReadPreviousFile(const ShortText& name);

// Whether the file a name stands for is no longer what was read: another
// size, modification time, inode or device, or there now and not then (or
// the other way round).
bool ChangedSinceRead(const ShortText& name, const FileIdentity& whenRead);

// Puts right what an interrupted save left in the current folder, whatever
// became of the process that wrote it (the folder lock, held by the caller,
// proves that no other kytcfg is saving here): a set half replaced is
// completed to all new, or put back to all old when that save was already
// failing; its journals, temporaries and old files are removed. A journal
// is acted on only when it and every file it names are what a save of this
// program could have written: the set's own names in this folder
// (isSetName; nullptr takes any plain name), temporaries and old files of
// that save beside their targets, regular files of this user. Anything
// else is left alone, never followed, renamed or removed, and reported.
// Temporaries and old files no journal names go once their process ended.
// Returns a line for stderr for each thing it did or left, and in
// errorNumber the DOS error of a step that failed (then the set may still
// be mixed; the next start tries again).
using SetNameRule = bool (*)(std::string_view name);
struct RepairReport {
  std::vector<std::string> lines;
  int errorNumber = 0;
};
RepairReport RepairInterruptedSave(SetNameRule isSetName = nullptr);
// What RepairInterruptedSave would find, without changing anything: the
// journals of sets it would finish or put back (sorted), those of saves
// that replaced nothing, which it would only remove, and a line for each
// journal it would leave alone.
struct LeftoverSurvey {
  std::vector<std::string> pending;
  std::vector<std::string> stale;
  std::vector<std::string> refused;
};
LeftoverSurvey SurveyLeftovers(SetNameRule isSetName = nullptr);
std::vector<std::string> InterruptedSavesLeft();  // SurveyLeftovers().pending

// One kytcfg per folder: an exclusive lock on the current folder itself,
// held on a descriptor kept open until the process ends, so it dies with
// the process and leaves nothing in the folder. When another process holds
// it, holder is that process (as /proc/locks tells; 0 when unknown).
struct FolderLock {
  bool acquired = false;
  pid_t holder = 0;
  int errorNumber = 0;  // the folder could not be opened
};
FolderLock AcquireFolderLock();
void ReleaseFolderLock();  // for tests; the end of the process releases it

// Makes sure descriptors 0, 1 and 2 are open (on /dev/null when closed), so
// that no file the program opens becomes its stdin, stdout or stderr. The
// first call of main.
void OpenStandardDescriptors();

// The temporary files of a save in progress, one per slot ("" when free),
// so that a crash handler can remove them.
constexpr int PendingTempSlots = MaxFilesInSet;
constexpr int TempPathCapacity = 4096;
extern char PendingTempPaths[PendingTempSlots][TempPathCapacity];
// Unlinks every pending temporary file. Async-signal-safe: it calls only
// unlink(2) and touches nothing but PendingTempPaths.
void RemovePendingTempFiles();
