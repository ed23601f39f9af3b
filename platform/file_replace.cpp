// SPDX-License-Identifier: MIT
// Replacing the targets of a file set whose temporaries are written. The
// journal is written before anything changes and removed as soon as the
// targets are all new (or all old again): while it is there, a missing
// temporary means that its target was replaced, so a repair can always
// finish the set. A save that fails after its journal was written first
// writes a second journal, the undo journal, which tells a repair to put
// the set back rather than finish it: it is a new file, so it can be made
// even where nothing can be renamed or removed.
#include "platform/file_replace.h"

#include <unistd.h>

#include <cerrno>

#include "platform/file_temps.h"

namespace {

int WriteError(int errnoValue) { return DosErrorOf(errnoValue, true); }

int Replace(const SetEntry& entry, std::string_view bytes) {
  if (entry.kind == ReplaceKind::InPlace) return WriteInPlace(entry.target, bytes);
  return FileCalls.rename(entry.temp.c_str(), entry.target.c_str()) == 0 ? 0 : errno;
}

bool Gone(const std::string& path) {
  return path.empty() || FileCalls.unlink(path.c_str()) == 0 || errno == ENOENT;
}

// Removes the temporaries first: a journal without them can finish nothing.
// Returns whether every temporary is gone.
bool RemoveAll(const std::vector<SetEntry>& set) {
  bool tempsGone = true;
  for (const SetEntry& entry : set) tempsGone = Gone(entry.temp) && tempsGone;
  for (const SetEntry& entry : set) Gone(entry.old);
  return tempsGone;
}

// A journal that cannot be removed is emptied: one cut short tells a repair
// that nothing was replaced. Returns false when it is still whole.
bool RemoveJournal(const std::string& journal) {
  return Gone(journal) || WriteInPlace(journal, "") == 0;
}

// What a save that failed after writing its journal leaves: the first
// `replaced` targets, and the one after them when it failed half-way in
// place, are put back. The undo journal comes first, so that a repair
// after a death on the way, or after a cleanup that failed, puts the set
// back too rather than finishing it.
FileFailure Abandon(const std::vector<SetEntry>& set, size_t replaced, bool halfWay,
                    const std::string& journal, FileFailure failure) {
  // The keep journal, made before the first replacement, goes before
  // anything is put back: with it a repair would take the old files for a
  // NAME.old set begun. It may be a name of the save journal, so it is only
  // unlinked, never emptied; the undo journal wins over it anyway.
  Gone(JournalPath(LeftoverRole::KeepJournal, getpid()));
  std::string undo = JournalPath(LeftoverRole::UndoJournal, getpid());
  int index = 0;
  bool marked = WriteJournal(undo, set, false) == 0 && SyncSetFolders(set, index) == 0;
  bool allBack = true;
  for (size_t i = 0; i < set.size(); ++i) {
    bool touched = i < replaced || (i == replaced && halfWay);
    if (touched && UndoEntry(set[i], i < replaced) != 0) allBack = false;
  }
  // A target that could not be put back keeps the journals (and the files
  // they name) for the repair of the next start.
  if (!allBack) {
    failure.setLeftMixed = true;
    failure.repairMakesNew = !marked;
    return failure;
  }
  bool tempsGone = RemoveAll(set);
  bool saveJournalGone = RemoveJournal(journal);
  if (marked) RemoveJournal(undo);
  // Only the save journal and its temporaries together could finish the set.
  failure.repairMakesNew = !tempsGone && !saveJournalGone && !marked;
  return failure;
}

// The keep journal tells a repair that the old files may be becoming the
// NAME.old set. It is made once every old file is kept and flushed, before
// the first target is replaced, so that the folder flush after the
// replacements makes it last too. It holds the same bytes as the save
// journal of a save that keeps the set it replaces, and those are on disk
// already: a second name for that file is enough, where a file of its own
// would be made, flushed and freed again. Where no hard link can be made,
// it is written anew. linked: it is a name of the save journal. Returns
// whether it was made.
bool MakeKeepJournal(const std::vector<SetEntry>& set, const std::string& journal,
                     const std::string& keep, bool& linked) {
  Gone(keep);
  linked = FileCalls.link(journal.c_str(), keep.c_str()) == 0;
  if (linked || WriteJournal(keep, set, true) == 0) return true;
  RemoveJournal(keep);
  return false;
}

// Once the set is new: the set it replaced becomes the NAME.old set, all of
// it or none (a failure on the way, or no keep journal, drops the NAME.old
// files). The keep journal outlives the save journal. Returns whether the
// previous set was kept.
bool KeepPrevious(const std::vector<SetEntry>& set, const std::string& keep, bool keepMade,
                  bool linked) {
  if (keepMade && KeepPreviousSet(set, true) == 0) return true;
  // The keep journal goes first: a repair without it drops a mixed set. A
  // name of the save journal is only removed: emptying it would empty the
  // save journal too, which must stay whole to tell a repair so.
  if (linked) {
    Gone(keep);
  } else {
    RemoveJournal(keep);
  }
  DropPreviousSet(set);
  return false;
}

// Every old file kept beside its target. Returns 0 or an errno; failed:
// the entry whose old file could not be kept.
int KeepOldFiles(const std::vector<SetEntry>& set, size_t& failed) {
  for (failed = 0; failed < set.size(); ++failed) {
    if (int failure = KeepOld(set[failed])) return failure;
  }
  return 0;
}

}  // namespace

FileFailure ReplaceFileSet(const FileContent* files, std::vector<SetEntry>& set,
                           bool keepPrevious) {
  std::string journal = JournalPath(LeftoverRole::SaveJournal, getpid());
  // A journal of this process is of a save that ended: the set it names is
  // whole, only its removal failed. One still there stops this save before
  // anything is replaced (it cannot be written anew).
  Gone(journal);
  Gone(JournalPath(LeftoverRole::UndoJournal, getpid()));
  int failure = WriteJournal(journal, set, keepPrevious);
  // From here the journal answers for the temporaries: a crash handler
  // must not remove one that a repair would miss.
  for (size_t i = 0; i < set.size(); ++i) ForgetPendingTemp(static_cast<int>(i));
  // EEXIST: the journal of an earlier save, which is no journal of this one.
  if (failure == EEXIST) {
    RemoveAll(set);
    return {WriteError(failure), files[0].name};
  }
  size_t failed = 0;
  if (failure == 0) failure = KeepOldFiles(set, failed);
  // One folder flush makes the journal and every old file last before the
  // first replacement: a repair that finishes the set finds them all.
  int index = 0;
  if (failure == 0 && (failure = SyncSetFolders(set, index)) != 0) failed = index;
  if (failure != 0)
    return Abandon(set, 0, false, journal, {WriteError(failure), files[failed].name});
  std::string keep = JournalPath(LeftoverRole::KeepJournal, getpid());
  bool linked = false;
  bool keepMade = keepPrevious && MakeKeepJournal(set, journal, keep, linked);
  for (size_t i = 0; i < set.size(); ++i) {
    if ((failure = Replace(set[i], files[i].bytes)) != 0) {
      bool halfWay = set[i].kind == ReplaceKind::InPlace;
      return Abandon(set, i, halfWay, journal, {WriteError(failure), files[i].name});
    }
  }
  // The renames (and the keep journal) last only when the folders are
  // flushed.
  if ((failure = SyncSetFolders(set, index)) != 0) {
    return Abandon(set, set.size(), false, journal, {WriteError(failure), files[index].name});
  }
  FileFailure saved;
  saved.keptNoPreviousSet = keepPrevious && !KeepPrevious(set, keep, keepMade, linked);
  RemoveAll(set);
  RemoveJournal(journal);
  if (keepPrevious) RemoveJournal(keep);
  return saved;
}
