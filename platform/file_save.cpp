// The all-or-nothing save of a set of files: every new content is written
// to a temporary file first, then all of them are flushed, and only then
// are the temporaries renamed over their targets, so a failure on the way
// changes no file. Writing them all before the first flush lets the disk
// take their blocks in one go rather than one flush after another.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_services.h"
#include "platform/file_temps.h"

namespace {

struct PlannedFile {
  std::string target;   // the file that is replaced: a link's final target
  std::string temp;     // "" when no temporary file exists for it
  int descriptor = -1;  // the temporary's, open from its writing to its flush
};

int WriteError(int errnoValue) { return DosErrorOf(errnoValue, true); }

size_t LastSlash(const std::string& path) { return path.rfind('/'); }

std::string FolderOf(const std::string& path) {
  size_t slash = LastSlash(path);
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Follows symbolic links from path to the file they name, so that a save
// replaces that file and the links stay. Returns 0 or an errno; exists
// tells whether the final file is there, status is its lstat.
int FollowLinks(std::string path, std::string& target, bool& exists, struct stat& status) {
  for (int hops = 0; hops < 40; ++hops) {
    if (FileCalls.lstat(path.c_str(), &status) != 0) {
      if (errno != ENOENT) return errno;
      exists = false;
      target = path;
      return 0;
    }
    if (!S_ISLNK(status.st_mode)) {
      exists = true;
      target = path;
      return 0;
    }
    char link[TempPathCapacity];
    ssize_t length = FileCalls.readlink(path.c_str(), link, sizeof link);
    if (length < 0) return errno;
    if (static_cast<size_t>(length) == sizeof link) return ENAMETOOLONG;
    std::string next(link, static_cast<size_t>(length));
    size_t slash = LastSlash(path);
    // A relative link is relative to the link's own folder.
    if (!next.empty() && next.front() != '/' && slash != std::string::npos) {
      next.insert(0, path, 0, slash + 1);
    }
    path = next;
  }
  return ELOOP;
}

// Creates the temporary file beside target, registered while it exists.
// Returns a descriptor, or -1 with errno set.
int CreateTemp(int slot, const std::string& target, bool replacing, std::string& temp) {
  size_t slash = LastSlash(target);
  std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  // The temporary's name tells whose it is, kept short of the name limit.
  std::string base = target.substr(slash + 1, 200);
  std::string stem = folder + "." + base + "~kytcfg-" + std::to_string(getpid());
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = attempt == 0 ? stem : stem + "-" + std::to_string(attempt);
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

int WriteAll(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = FileCalls.write(descriptor, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return errno;
    if (written == 0) return ENOSPC;  // no progress: the disk is full
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return 0;
}

// Gives the temporary the old file's owner (where allowed) and permission
// bits, and its content. Returns 0 or an errno.
int FillTemp(int descriptor, std::string_view bytes, bool replacing, const struct stat& old) {
  if (replacing) {
    if (FileCalls.fchown(descriptor, old.st_uid, old.st_gid) != 0 && errno != EPERM &&
        errno != EINVAL) {
      return errno;
    }
    // After the owner: a change of owner clears the set-id bits.
    if (FileCalls.fchmod(descriptor, old.st_mode & 07777) != 0) return errno;
  }
  return WriteAll(descriptor, bytes);
}

void RemoveTemp(PlannedFile& file, int slot) {
  if (file.descriptor >= 0) FileCalls.close(file.descriptor);
  file.descriptor = -1;
  if (file.temp.empty()) return;
  FileCalls.unlink(file.temp.c_str());
  ForgetPendingTemp(slot);
  file.temp.clear();
}

// Checks one file's target and writes its temporary, which stays open for
// its flush. Returns 0 or a DOS error.
int PrepareFile(const FileContent& content, int slot, PlannedFile& file) {
  ResolvedName resolved = ResolveFileName(content.name, true);
  if (resolved.errorNumber != 0) return resolved.errorNumber;
  // An empty name (a NUL first) names no file: the rename would fail after
  // the others were renamed.
  if (resolved.folderMissing || resolved.path.empty()) return DosPathNotFound;

  bool exists = false;
  struct stat old {};
  int failure = FollowLinks(resolved.path, file.target, exists, old);
  if (failure != 0) return WriteError(failure);
  if (exists && !S_ISREG(old.st_mode)) return DosAccessDenied;
  // A rename replaces even a file its user may not write; writing it in
  // place, as DOS did, would be refused.
  if (exists && FileCalls.access(file.target.c_str(), W_OK) != 0) return WriteError(errno);

  file.descriptor = CreateTemp(slot, file.target, exists, file.temp);
  if (file.descriptor < 0) return errno == ENOENT ? DosPathNotFound : WriteError(errno);
  failure = FillTemp(file.descriptor, content.bytes, exists, old);
  if (failure == 0) return 0;
  RemoveTemp(file, slot);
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

// Flushes and closes every temporary. Returns the first failure.
FileFailure FlushTemps(const FileContent* files, PlannedFile* planned, int count) {
  for (int i = 0; i < count; ++i) StartWriteback(planned[i].descriptor);
  for (int i = 0; i < count; ++i) {
    int failure = FileCalls.fsync(planned[i].descriptor) != 0 ? errno : 0;
    if (FileCalls.close(planned[i].descriptor) != 0 && failure == 0) failure = errno;
    planned[i].descriptor = -1;
    if (failure != 0) return {WriteError(failure), files[i].name};
  }
  return {};
}

// Flushes each folder that received a file, so that the renames last.
FileFailure SyncFolders(const FileContent* files, const PlannedFile* planned, int count) {
  for (int i = 0; i < count; ++i) {
    std::string folder = FolderOf(planned[i].target);
    bool seen = false;
    for (int j = 0; j < i; ++j) seen = seen || FolderOf(planned[j].target) == folder;
    if (seen) continue;
    int descriptor = FileCalls.open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (descriptor < 0) {
      if (errno == EACCES) continue;  // a folder we may write but not read
      return {WriteError(errno), files[i].name};
    }
    // EINVAL: a file system that cannot flush folders.
    int failure = FileCalls.fsync(descriptor) != 0 && errno != EINVAL ? errno : 0;
    if (FileCalls.close(descriptor) != 0 && failure == 0) failure = errno;
    if (failure != 0) return {WriteError(failure), files[i].name};
  }
  return {};
}

}  // namespace

FileFailure SaveFileSet(const FileContent* files, int count) {
  if (count > MaxFilesInSet) count = MaxFilesInSet;
  PlannedFile planned[MaxFilesInSet];
  for (int i = 0; i < count; ++i) {
    if (int errorNumber = PrepareFile(files[i], i, planned[i])) {
      for (int j = 0; j < i; ++j) RemoveTemp(planned[j], j);
      return {errorNumber, files[i].name};
    }
  }
  FileFailure flushed = FlushTemps(files, planned, count);
  if (flushed.errorNumber != 0) {
    for (int j = 0; j < count; ++j) RemoveTemp(planned[j], j);
    return flushed;
  }
  for (int i = 0; i < count; ++i) {
    if (FileCalls.rename(planned[i].temp.c_str(), planned[i].target.c_str()) != 0) {
      int errorNumber = WriteError(errno);
      for (int j = i; j < count; ++j) RemoveTemp(planned[j], j);
      return {errorNumber, files[i].name};
    }
    ForgetPendingTemp(i);
    planned[i].temp.clear();
  }
  return SyncFolders(files, planned, count);
}
