// SPDX-License-Identifier: MIT
// Replacing the targets of a file set whose temporaries are written. The
// journal is written before anything changes and removed as soon as the
// targets are all new (or all old again): while it is there, a missing
// temporary means that its target was replaced, so a repair can always
// finish the set.
#include "platform/file_replace.h"

#include <unistd.h>

#include <cerrno>

#include "platform/file_temps.h"

namespace {

int WriteError(int errnoValue) { return DosErrorOf(errnoValue, true); }

// Keeps the old bytes of a target beside it until the set is complete: a
// hard link for a file that is renamed over, a copy for one written in
// place. An old file of an earlier save of this process is ours to replace.
int KeepOld(const SetEntry& entry) {
  if (entry.kind == ReplaceKind::NewFile) return 0;
  if (FileCalls.unlink(entry.old.c_str()) != 0 && errno != ENOENT) return errno;
  if (entry.kind == ReplaceKind::Rename) {
    return FileCalls.link(entry.target.c_str(), entry.old.c_str()) == 0 ? 0 : errno;
  }
  std::string bytes;
  int failure = ReadWholeFile(entry.target, bytes);
  return failure != 0 ? failure : WriteNewFile(entry.old, bytes);
}

int Replace(const SetEntry& entry, std::string_view bytes) {
  if (entry.kind == ReplaceKind::InPlace) return WriteInPlace(entry.target, bytes);
  return FileCalls.rename(entry.temp.c_str(), entry.target.c_str()) == 0 ? 0 : errno;
}

void RemoveAll(const std::vector<SetEntry>& set) {
  for (const SetEntry& entry : set) RemoveLeftovers(entry);
}

// Puts back the old bytes of the first `replaced` targets, and of the one
// after them that failed half-way when it is written in place. The journal
// is first renamed, so that a repair after a death on the way undoes the
// set too rather than finishing it. Returns false when a target could not
// be put back.
bool Undo(const std::vector<SetEntry>& set, size_t replaced, const std::string& journal) {
  std::string undo = JournalPath("undo", getpid());
  // When even this rename fails, undoing is still better than leaving a
  // mixed set; only a death in the next moments would then go wrong.
  if (FileCalls.rename(journal.c_str(), undo.c_str()) != 0) undo = journal;
  bool allBack = true;
  for (size_t i = 0; i < set.size(); ++i) {
    bool touched = i < replaced || (i == replaced && set[i].kind == ReplaceKind::InPlace);
    if (touched && UndoEntry(set[i], i < replaced) != 0) allBack = false;
  }
  // A target that could not be put back keeps the journal (and the files
  // it names) for the repair of the next start.
  if (!allBack) return false;
  FileCalls.unlink(undo.c_str());
  RemoveAll(set);
  return true;
}

}  // namespace

FileFailure ReplaceFileSet(const FileContent* files, std::vector<SetEntry>& set) {
  std::string journal = JournalPath("save", getpid());
  int index = 0;
  // A journal of this process is of a save that ended: the set it names is
  // whole, only its removal failed.
  FileCalls.unlink(journal.c_str());
  int failure = WriteJournal(journal, set);
  if (failure == 0) failure = SyncSetFolders(set, index);
  if (failure != 0) {
    FileCalls.unlink(journal.c_str());
    RemoveAll(set);
    for (size_t i = 0; i < set.size(); ++i) ForgetPendingTemp(static_cast<int>(i));
    return {WriteError(failure), files[index].name};
  }
  // From here the journal answers for the temporaries: a crash handler
  // must not remove one that a repair would miss.
  for (size_t i = 0; i < set.size(); ++i) ForgetPendingTemp(static_cast<int>(i));

  for (size_t i = 0; i < set.size(); ++i) {
    if ((failure = KeepOld(set[i])) != 0) {
      // Nothing is replaced yet: without the journal the rest is leftovers.
      FileCalls.unlink(journal.c_str());
      RemoveAll(set);
      return {WriteError(failure), files[i].name};
    }
  }
  for (size_t i = 0; i < set.size(); ++i) {
    if ((failure = Replace(set[i], files[i].bytes)) != 0) {
      bool allBack = Undo(set, i, journal);
      return {WriteError(failure), files[i].name, !allBack};
    }
  }
  // The renames last only when the folders are flushed.
  if ((failure = SyncSetFolders(set, index)) != 0) {
    bool allBack = Undo(set, set.size(), journal);
    return {WriteError(failure), files[index].name, !allBack};
  }
  FileCalls.unlink(journal.c_str());
  RemoveAll(set);
  return {};
}
