// SPDX-License-Identifier: MIT
// The all-or-nothing save of a set of files: every new content is written
// to a temporary file first, every replacement is checked to be allowed,
// then all the temporaries are flushed, and only then are the targets
// replaced (file_replace.cpp), so a failure on the way changes no file.
// Writing them all before the first flush lets the disk take their blocks
// in one go rather than one flush after another.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_replace.h"
#include "platform/file_services.h"
#include "platform/file_steps.h"
#include "platform/file_temps.h"

namespace {

int WriteError(int errnoValue) { return DosErrorOf(errnoValue, true); }

// Creates the temporary file beside target, registered while it exists.
// Returns a descriptor, or -1 with errno set.
int CreateTemp(int slot, const std::string& target, bool replacing, std::string& temp) {
  for (int attempt = 0; attempt <= LeftoverAttemptMost; ++attempt) {
    temp = BesideTarget(target, LeftoverRole::Temp, attempt);
    if (temp.size() >= TempPathCapacity) {
      errno = ENAMETOOLONG;
      break;
    }
    RegisterPendingTemp(slot, temp);
    // The content may be secret (a password): a file that is replaced
    // stays private until it has the old file's bits.
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int descriptor = FileCalls.open(temp.c_str(), flags, replacing ? 0600 : 0666);
    if (descriptor >= 0) return descriptor;
    int failure = errno;
    ForgetPendingTemp(slot);
    errno = failure;
    if (failure != EEXIST) break;
  }
  temp.clear();
  return -1;
}

// Copies the old file's extended attributes (ACLs among them) to the
// temporary. A file system without them, or an attribute this user may
// not set, is no failure: the save keeps what the system allows.
int CopyAttributes(const std::string& target, int descriptor) {
  ssize_t size = FileCalls.llistxattr(target.c_str(), nullptr, 0);
  if (size < 0) return errno == ENOTSUP ? 0 : errno;
  if (size == 0) return 0;  // none to copy: the usual case
  std::string names(static_cast<size_t>(size), '\0');
  size = FileCalls.llistxattr(target.c_str(), names.data(), names.size());
  if (size < 0) return errno;
  names.resize(static_cast<size_t>(size));
  for (size_t start = 0; start < names.size(); start = names.find('\0', start) + 1) {
    const char* name = names.c_str() + start;
    ssize_t length = FileCalls.lgetxattr(target.c_str(), name, nullptr, 0);
    std::string value(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    if (length > 0) length = FileCalls.lgetxattr(target.c_str(), name, value.data(), value.size());
    if (length < 0) {
      if (errno == ENODATA || errno == ENOTSUP) continue;
      return errno;
    }
    value.resize(static_cast<size_t>(length));
    if (FileCalls.fsetxattr(descriptor, name, value.data(), value.size(), 0) != 0 &&
        errno != ENOTSUP && errno != EPERM) {
      return errno;
    }
  }
  return 0;
}

// Gives the temporary the old file's owner (where allowed), permission bits
// and attributes, and its content. Returns 0 or an errno.
int FillTemp(int descriptor, std::string_view bytes, const SetEntry& entry,
             const struct stat& old) {
  if (entry.kind == ReplaceKind::Rename) {
    if (FileCalls.fchown(descriptor, old.st_uid, old.st_gid) != 0 && errno != EPERM &&
        errno != EINVAL) {
      return errno;
    }
    // After the owner: a change of owner clears the set-id bits.
    if (FileCalls.fchmod(descriptor, old.st_mode & 07777) != 0) return errno;
    if (int failure = CopyAttributes(entry.target, descriptor)) return failure;
  }
  return WriteAll(descriptor, bytes);
}

// A temporary stays open from its writing to its flush: descriptor is -1
// when it is closed.
void RemoveTemp(SetEntry& entry, int& descriptor, int slot) {
  if (descriptor >= 0) FileCalls.close(descriptor);
  descriptor = -1;
  if (entry.temp.empty()) return;
  FileCalls.unlink(entry.temp.c_str());
  ForgetPendingTemp(slot);
  entry.temp.clear();
}

// A folder of the set, checked once when its first file is prepared.
struct CheckedFolder {
  std::string path;
  struct stat status;
};

// Whether the folder lets this user put a new file in place of target: it
// must be writable, and a folder with the sticky bit lets only the owner of
// the file or of the folder replace it. The temporary and the old file's
// link are made in the target's own folder, so every rename stays on one
// file system. Returns 0 or an errno.
int CheckReplaceAllowed(const SetEntry& entry, const struct stat& old,
                        std::vector<CheckedFolder>& checked) {
  if (entry.kind == ReplaceKind::InPlace) return 0;  // no rename: writing it is enough
  std::string folder = FolderOf(entry.target);
  const CheckedFolder* found = nullptr;
  for (const CheckedFolder& earlier : checked) found = earlier.path == folder ? &earlier : found;
  if (found == nullptr) {
    CheckedFolder fresh{folder, {}};
    if (FileCalls.access(folder.c_str(), W_OK | X_OK) != 0) return errno;
    if (FileCalls.lstat((folder + "/.").c_str(), &fresh.status) != 0) return errno;
    checked.push_back(fresh);
    found = &checked.back();
  }
  if (entry.kind == ReplaceKind::NewFile) return 0;
  uid_t user = geteuid();
  bool owner = user == 0 || user == found->status.st_uid || user == old.st_uid;
  return (found->status.st_mode & S_ISVTX) != 0 && !owner ? EACCES : 0;
}

// Checks one file's target and writes its temporary, which stays open for
// its flush. Returns 0 or a DOS error.
int PrepareFile(const FileContent& content, int slot, SetEntry& entry, int& descriptor,
                std::vector<CheckedFolder>& checked) {
  ResolvedName resolved = ResolveFileName(content.name, true);
  if (resolved.errorNumber != 0) return resolved.errorNumber;
  // An empty name (a NUL first) names no file: the rename would fail after
  // the others were renamed.
  if (resolved.folderMissing || resolved.path.empty()) return DosPathNotFound;

  bool exists = false;
  struct stat old {};
  entry.name = resolved.path;
  int failure = FollowLinks(resolved.path, entry.target, exists, old);
  if (failure != 0) return WriteError(failure);
  if (exists && !S_ISREG(old.st_mode)) return DosAccessDenied;
  // A rename replaces even a file its user may not write; writing it in
  // place, as DOS did, would be refused.
  if (exists && FileCalls.access(entry.target.c_str(), W_OK) != 0) return WriteError(errno);
  // A rename would split a file with other hard links from them.
  entry.kind = !exists            ? ReplaceKind::NewFile
               : old.st_nlink > 1 ? ReplaceKind::InPlace
                                  : ReplaceKind::Rename;
  entry.old = exists ? BesideTarget(entry.target, LeftoverRole::Old, 0) : "";
  if ((failure = CheckReplaceAllowed(entry, old, checked)) != 0) return WriteError(failure);

  descriptor = CreateTemp(slot, entry.target, exists, entry.temp);
  if (descriptor < 0) return errno == ENOENT ? DosPathNotFound : WriteError(errno);
  failure = FillTemp(descriptor, content.bytes, entry, old);
  if (failure == 0) return 0;
  RemoveTemp(entry, descriptor, slot);
  return WriteError(failure);
}

// Asks the disk to start writing a temporary's bytes without waiting, so
// that the flushes after it find their work under way. Only a hint: the
// flush that follows is what counts, whatever this says.
void StartWriteback(int descriptor) {
#ifdef SYNC_FILE_RANGE_WRITE
  sync_file_range(descriptor, 0, 0, SYNC_FILE_RANGE_WRITE);
#else
  (void)descriptor;
#endif
}

// Flushes and closes every temporary, their writeback started together.
// Returns the first failure.
FileFailure FlushTemps(const FileContent* files, std::vector<int>& descriptors) {
  for (int descriptor : descriptors) StartWriteback(descriptor);
  for (size_t i = 0; i < descriptors.size(); ++i) {
    int failure = FileCalls.fsync(descriptors[i]) != 0 ? errno : 0;
    if (FileCalls.close(descriptors[i]) != 0 && failure == 0) failure = errno;
    descriptors[i] = -1;
    if (failure != 0) return {WriteError(failure), files[i].name};
  }
  return {};
}

void RemoveTemps(std::vector<SetEntry>& set, std::vector<int>& descriptors) {
  for (size_t j = 0; j < set.size(); ++j) RemoveTemp(set[j], descriptors[j], static_cast<int>(j));
}

}  // namespace

FileFailure SaveFileSet(const FileContent* files, int count, bool keepPrevious) {
  if (count > MaxFilesInSet) count = MaxFilesInSet;
  std::vector<SetEntry> set(static_cast<size_t>(count));
  std::vector<int> descriptors(static_cast<size_t>(count), -1);
  std::vector<CheckedFolder> checked;
  for (int i = 0; i < count; ++i) {
    if (int errorNumber = PrepareFile(files[i], i, set[i], descriptors[i], checked)) {
      RemoveTemps(set, descriptors);
      return {errorNumber, files[i].name};
    }
  }
  FileFailure flushed = FlushTemps(files, descriptors);
  if (flushed.errorNumber != 0) {
    RemoveTemps(set, descriptors);
    return flushed;
  }
  return ReplaceFileSet(files, set, keepPrevious);
}
