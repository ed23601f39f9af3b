// SPDX-License-Identifier: MIT
// The journal of a file set and the steps that put one of its files
// forward or back (file_steps.h).
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "platform/file_steps.h"

namespace {

// Version 2 names each file as the set knows it in the current folder
// besides the file replaced, so that a repair can check every entry.
constexpr std::string_view JournalHead = "kytcfg file set 2\n";
// Marks a journal written to its end. No record can be mistaken for it, since a record holds three
// NULs.
constexpr std::string_view JournalEnd = "end\n";

// Fields are ended by NUL: a path may hold any other byte.
void AddField(std::string& text, std::string_view field) {
  text += field;
  text += '\0';
}

// Cuts the text at its first NUL: from "a\0b\0" the field becomes "a" and "b\0" remains. Without a
// NUL it returns false and changes neither argument.
bool TakeField(std::string_view& text, std::string& field) {
  size_t end = text.find('\0');
  if (end == std::string_view::npos) return false;
  field = text.substr(0, end);
  text.remove_prefix(end + 1);
  return true;
}

// After the head of a save that keeps the set it replaces.
constexpr std::string_view KeepsPreviousLine = "keep NAME.old\n";

// True when text is a proper prefix of word: what a journal cut short by a
// crash while it was written may end in.
bool CutShortOf(std::string_view text, std::string_view word) {
  return text.size() < word.size() && word.substr(0, text.size()) == text;
}

// A journal is whole, or a beginning of one that was being written (all a
// killed save can leave), or in no form this program writes: then it is
// left alone, since whoever wrote it, it was not this program's save.
JournalForm ParseJournal(std::string_view text, std::vector<SetEntry>& set, bool& keepsPrevious) {
  set.clear();
  if (CutShortOf(text, JournalHead)) return JournalForm::CutShort;
  if (text.substr(0, JournalHead.size()) != JournalHead) return JournalForm::Foreign;
  text.remove_prefix(JournalHead.size());
  if (CutShortOf(text, KeepsPreviousLine)) return JournalForm::CutShort;
  keepsPrevious = text.substr(0, KeepsPreviousLine.size()) == KeepsPreviousLine;
  if (keepsPrevious) text.remove_prefix(KeepsPreviousLine.size());
  while (text != JournalEnd) {
    if (text.empty() || CutShortOf(text, JournalEnd)) return JournalForm::CutShort;
    SetEntry entry;
    entry.kind = static_cast<ReplaceKind>(text.front());
    text.remove_prefix(1);
    if (entry.kind != ReplaceKind::Rename && entry.kind != ReplaceKind::InPlace &&
        entry.kind != ReplaceKind::NewFile) {
      return JournalForm::Foreign;
    }
    // A field without its NUL runs to the end of the text: cut short.
    if (!TakeField(text, entry.name) || !TakeField(text, entry.target) ||
        !TakeField(text, entry.temp) || !TakeField(text, entry.old)) {
      return JournalForm::CutShort;
    }
    set.push_back(entry);
  }
  return JournalForm::Whole;
}

}  // namespace

// A missing source counts as success, so a step that has already moved its file can be run again.
int RenameIfThere(const std::string& from, const std::string& to) {
  if (!PathExists(from)) return 0;
  return FileCalls.rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

std::string JournalPath(LeftoverRole role, long process) {
  return MakeLeftoverName({role, "", process, 0});
}

int WriteJournal(const std::string& path, const std::vector<SetEntry>& set, bool keepsPrevious) {
  std::string text(JournalHead);
  if (keepsPrevious) text += KeepsPreviousLine;
  for (const SetEntry& entry : set) {
    text += static_cast<char>(entry.kind);
    AddField(text, entry.name);
    AddField(text, entry.target);
    AddField(text, entry.temp);
    AddField(text, entry.old);
  }
  text += JournalEnd;
  return WriteNewFile(path, text);
}

int ReadJournal(const std::string& path, std::vector<SetEntry>& set, JournalForm& form,
                bool& keepsPrevious) {
  std::string bytes;
  form = JournalForm::CutShort;
  keepsPrevious = false;
  if (int failure = ReadWholeFile(path, bytes)) return failure;
  form = ParseJournal(bytes, set, keepsPrevious);
  return 0;
}

// Keeps the old bytes of a target beside it until the set is complete: a
// hard link for a file that is renamed over, a copy for one written in
// place or where no link can be made. The copy is written under a scratch
// name and renamed, so that an old file there is always whole. An old
// file of an earlier save of this process is ours to replace.
std::string BesideTarget(const std::string& target, LeftoverRole role, int attempt) {
  size_t slash = target.rfind('/');
  std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  return folder + MakeLeftoverName({role, target.substr(slash + 1), getpid(), attempt});
}

namespace {

// The name a copy of the old bytes is written under before it becomes the
// old file: a temporary of this process that is never the save's own one
// for the entry (a long name is cut to the same base, so only the attempt
// number tells them apart).
std::string ScratchBeside(const SetEntry& entry) {
  std::string scratch = BesideTarget(entry.target, LeftoverRole::Temp, LeftoverAttemptMost);
  if (scratch != entry.temp) return scratch;
  return BesideTarget(entry.target, LeftoverRole::Temp, LeftoverAttemptMost - 1);
}

}  // namespace

int KeepOld(const SetEntry& entry) {
  if (entry.kind == ReplaceKind::NewFile) return 0;
  if (FileCalls.unlink(entry.old.c_str()) != 0 && errno != ENOENT) return errno;
  if (entry.kind == ReplaceKind::Rename) {
    if (FileCalls.link(entry.target.c_str(), entry.old.c_str()) == 0) return 0;
    // A file system without hard links, or a file with too many.
    if (errno != EPERM && errno != EMLINK && errno != ENOTSUP) return errno;
  }
  std::string bytes;
  if (int failure = ReadWholeFile(entry.target, bytes)) return failure;
  std::string scratch = ScratchBeside(entry);
  FileCalls.unlink(scratch.c_str());
  int failure = WriteNewFile(scratch, bytes);
  if (failure == 0 && FileCalls.rename(scratch.c_str(), entry.old.c_str()) != 0) failure = errno;
  if (failure != 0) FileCalls.unlink(scratch.c_str());
  return failure;
}

std::string PreviousPath(const std::string& target) { return target + ".old"; }

int KeepPreviousSet(const std::vector<SetEntry>& set, bool rotationStarted) {
  for (const SetEntry& entry : set) {
    if (entry.kind == ReplaceKind::NewFile) continue;
    if (!rotationStarted && !PathExists(entry.old)) return ENOENT;
    std::string previous = PreviousPath(entry.target);
    size_t slash = previous.rfind('/');
    size_t base = slash == std::string::npos ? previous.size() : previous.size() - slash - 1;
    if (base > NAME_MAX) return ENAMETOOLONG;
  }
  for (const SetEntry& entry : set) {
    std::string previous = PreviousPath(entry.target);
    if (entry.kind != ReplaceKind::NewFile) {
      // Only the rename itself may say that it was done before (ENOENT):
      // a look that fails must not pass for that.
      if (FileCalls.rename(entry.old.c_str(), previous.c_str()) != 0 &&
          (errno != ENOENT || !rotationStarted)) {
        return errno;
      }
    } else if (FileCalls.unlink(previous.c_str()) != 0 && errno != ENOENT) {
      return errno;
    }
  }
  int index = 0;
  return SyncSetFolders(set, index);
}

void DropPreviousSet(const std::vector<SetEntry>& set) {
  for (const SetEntry& entry : set) FileCalls.unlink(PreviousPath(entry.target).c_str());
}

// "a/b" gives "a", "/b" gives "/" and a bare "b" gives ".".
std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Follows symbolic links from path to the file they name, so that a save
// replaces that file and the links stay. Returns 0 or an errno; exists
// tells whether the final file is there, status is its lstat.
int FollowLinks(std::string path, std::string& target, bool& exists, struct stat& status) {
  // The limit ends a circle of links, which would otherwise be followed for ever.
  for (int hops = 0; hops < 40; ++hops) {
    if (FileCalls.lstat(path.c_str(), &status) != 0) {
      if (errno != ENOENT) return errno;
      exists = false;
      // A missing file is no error here: for a dangling link, target becomes the name the link
      // points to, and a save can create it there.
      target = path;
      return 0;
    }
    if (!S_ISLNK(status.st_mode)) {
      exists = true;
      target = path;
      return 0;
    }
    char link[4096];
    ssize_t length = FileCalls.readlink(path.c_str(), link, sizeof link);
    if (length < 0) return errno;
    // readlink cuts a long link without saying so, so a full buffer may hold only part of the
    // name.
    if (static_cast<size_t>(length) == sizeof link) return ENAMETOOLONG;
    std::string next(link, static_cast<size_t>(length));
    size_t slash = path.rfind('/');
    // A relative link is relative to the link's own folder.
    if (!next.empty() && next.front() != '/' && slash != std::string::npos) {
      // The slash is copied too: the link "a/b" holding "../c" leads to "a/../c".
      next.insert(0, path, 0, slash + 1);
    }
    path = next;
  }
  return ELOOP;
}

// Uses lstat, so a dangling symbolic link counts as there.
bool PathExists(const std::string& path) {
  struct stat status {};
  return !path.empty() && FileCalls.lstat(path.c_str(), &status) == 0;
}

// A write may take only part of the bytes: if 4 of 10 are taken, the loop goes on with the other
// 6.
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

int ReadWholeFile(const std::string& path, std::string& bytes) {
  // Whatever was checked by name before, what is read is judged on the
  // open descriptor: a FIFO or a device put there since must neither block
  // the open (O_NONBLOCK) nor be read without end.
  int descriptor = FileCalls.open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0);
  if (descriptor < 0) return errno;
  bytes.clear();
  char block[16384];
  struct stat status {};
  int failure = 0;
  if (FileCalls.fstat(descriptor, &status) != 0) {
    failure = errno;
  } else if (!S_ISREG(status.st_mode)) {
    failure = EINVAL;
  }
  while (failure == 0) {
    ssize_t got = FileCalls.read(descriptor, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) failure = errno;
    if (got <= 0) break;
    bytes.append(block, static_cast<size_t>(got));
  }
  if (FileCalls.close(descriptor) != 0 && failure == 0) failure = errno;
  return failure;
}

namespace {

int WriteAndFlush(const std::string& path, int flags, std::string_view bytes) {
  int descriptor = FileCalls.open(path.c_str(), flags | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (descriptor < 0) return errno;
  int failure = WriteAll(descriptor, bytes);
  // Flushed before returning, so that a caller's next step, such as a rename, does not get ahead
  // of the data on the disk.
  if (failure == 0 && FileCalls.fsync(descriptor) != 0) failure = errno;
  if (FileCalls.close(descriptor) != 0 && failure == 0) failure = errno;
  return failure;
}

}  // namespace

// Keeps the existing file, with its owner, mode and hard links, and fails if there is none because
// O_CREAT is not given. The old contents are gone as soon as it opens, so a copy must exist
// elsewhere.
int WriteInPlace(const std::string& path, std::string_view bytes) {
  return WriteAndFlush(path, O_TRUNC, bytes);
}

int WriteNewFile(const std::string& path, std::string_view bytes) {
  return WriteAndFlush(path, O_CREAT | O_EXCL, bytes);
}

int SyncSetFolders(const std::vector<SetEntry>& set, int& index) {
  std::vector<std::string> done;
  // Step -1 stands for the current folder, where JournalPath puts its names. Each distinct folder
  // is flushed once, and index names the entry being worked on when a failure is returned, 0 for
  // the current folder.
  for (int i = -1; i < static_cast<int>(set.size()); ++i) {
    std::string folder = i < 0 ? "." : FolderOf(set[i].target);
    bool seen = false;
    for (const std::string& earlier : done) seen = seen || earlier == folder;
    if (seen) continue;
    done.push_back(folder);
    index = i < 0 ? 0 : i;
    int descriptor = FileCalls.open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (descriptor < 0) {
      if (errno == EACCES) continue;  // a folder we may write but not read
      return errno;
    }
    // EINVAL: a file system that cannot flush folders.
    int failure = FileCalls.fsync(descriptor) != 0 && errno != EINVAL ? errno : 0;
    if (FileCalls.close(descriptor) != 0 && failure == 0) failure = errno;
    if (failure != 0) return failure;
  }
  return 0;
}

// An in-place entry is copied, not renamed, so temp survives and a copy broken off halfway can be
// made again from it.
int CompleteEntry(const SetEntry& entry) {
  if (entry.kind != ReplaceKind::InPlace) return RenameIfThere(entry.temp, entry.target);
  if (!PathExists(entry.temp)) return 0;
  std::string bytes;
  int failure = ReadWholeFile(entry.temp, bytes);
  return failure != 0 ? failure : WriteInPlace(entry.target, bytes);
}

// Only a new file depends on replaced: its target is deleted only when the caller says it was put
// there, and otherwise whatever has that name stays.
int UndoEntry(const SetEntry& entry, bool replaced) {
  switch (entry.kind) {
    // Before the replacement the old link and the target are one file, and
    // this rename leaves both: RemoveLeftovers takes the link.
    case ReplaceKind::Rename: return RenameIfThere(entry.old, entry.target);
    case ReplaceKind::NewFile:
      if (replaced && FileCalls.unlink(entry.target.c_str()) != 0 && errno != ENOENT) return errno;
      return 0;
    case ReplaceKind::InPlace: {
      // Without an old copy there is nothing to put back, and the target is left as it stands.
      if (!PathExists(entry.old)) return 0;
      std::string bytes;
      int failure = ReadWholeFile(entry.old, bytes);
      return failure != 0 ? failure : WriteInPlace(entry.target, bytes);
    }
  }
  return 0;
}

void RemoveLeftovers(const SetEntry& entry) {
  if (!entry.temp.empty()) FileCalls.unlink(entry.temp.c_str());
  if (!entry.old.empty()) FileCalls.unlink(entry.old.c_str());
}

PreviousFile ReadPreviousFile(const ShortText& name) {
  PreviousFile previous;
  ResolvedName resolved = ResolveFileName(name, false);
  std::string target;
  bool exists = false;
  struct stat status {};
  if (resolved.errorNumber != 0 || resolved.path.empty() ||
      FollowLinks(resolved.path, target, exists, status) != 0) {
    previous.why = "cannot be found";
    return previous;
  }
  previous.path = PreviousPath(target);
  if (FileCalls.lstat(previous.path.c_str(), &status) != 0) {
    if (errno != ENOENT) previous.why = "cannot be read";
    return previous;
  }
  previous.exists = true;
  if (!S_ISREG(status.st_mode)) {
    previous.why = "is not a regular file";
  } else if (status.st_uid != geteuid()) {
    previous.why = "is owned by another user";
  } else if (ReadWholeFile(previous.path, previous.bytes) != 0) {
    previous.why = "cannot be read";
  }
  return previous;
}
