// SPDX-License-Identifier: MIT
#pragma once
// The steps that the save of a file set and the repair of an interrupted
// save share: the set's journal, and putting one file of a set forward to
// its new bytes or back to its old ones. Every step is safe to repeat, so a
// repair may run it again after a process died half-way through it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_services.h"
#include "platform/leftover_names.h"

FileIdentity IdentityOfStatus(const struct stat& status);

// While held, the current folder is listed once, at the first name or
// search that needs a listing, and answered from that listing from then
// on (TestedFilesKept holds it, and a screen start-up from the repair of
// an interrupted save to the search for recovery files). Holds nest. What
// changes the folder meanwhile forgets the listing, so that the next look
// lists it afresh.
void HoldFolderListing(bool hold);
void ForgetFolderListing();

// How a file of a set is replaced: a temporary renamed over it (the old
// file kept as a hard link), new bytes written into it in place (a file
// with other hard links; the old bytes kept in a copy), or a temporary
// renamed to a name that did not exist.
enum class ReplaceKind : char { Rename = 'R', InPlace = 'C', NewFile = 'N' };
struct SetEntry {
  ReplaceKind kind = ReplaceKind::NewFile;
  std::string name;    // the name the set gave, as resolved in the current folder
  std::string target;  // a symbolic link's final target
  std::string temp;    // the new bytes, flushed, beside the target
  std::string old;     // the old bytes beside the target; "" for a new file
};

// ".kytcfg-save-PID" while a set is replaced, ".kytcfg-undo-PID" once a
// failed replacement is being undone: always in the current folder.
std::string JournalPath(LeftoverRole role, long process);
// Writes and flushes a journal naming every entry, and whether the save
// keeps the set it replaces as the NAME.old set. Returns 0 or an errno.
int WriteJournal(const std::string& path, const std::vector<SetEntry>& set, bool keepsPrevious);
// How much of a journal a save wrote: all of it, a beginning (it was killed
// while writing it), or none: a text in no form of ours.
enum class JournalForm : uint8_t { Whole, CutShort, Foreign };
// Returns 0 or the errno of a journal that cannot be read; form says what
// was read, and set holds its entries only when it is whole.
int ReadJournal(const std::string& path, std::vector<SetEntry>& set, JournalForm& form,
                bool& keepsPrevious);

// Keeps the old bytes of a target beside it until the set is complete: a
// hard link for a file that is renamed over, a copy for one written in
// place. Returns 0 or an errno.
int KeepOld(const SetEntry& entry);
// The name of this process's leftover beside target (leftover_names.h), in
// target's folder.
std::string BesideTarget(const std::string& target, LeftoverRole role, int attempt);

// Where the set a save replaced is kept: NAME.old beside each target.
std::string PreviousPath(const std::string& target);
// Makes the set a save replaced the NAME.old set, once every target is new:
// each old file the save kept for its own undo is renamed to NAME.old, and
// the NAME.old of a file the save created (there was none before) goes.
// Before rotationStarted, every old file must be there (else the save did
// not keep them all); after, a missing one was already renamed. Safe to
// repeat. Returns 0 or an errno.
int KeepPreviousSet(const std::vector<SetEntry>& set, bool rotationStarted);
// Removes the NAME.old of every target, so that no mixed .old set is left.
void DropPreviousSet(const std::vector<SetEntry>& set);

std::string FolderOf(const std::string& path);
bool PathExists(const std::string& path);
// Follows symbolic links from path to the file they name, so that a save
// replaces that file and the links stay. Returns 0 or an errno; exists
// tells whether the final file is there, status is its lstat.
int FollowLinks(std::string path, std::string& target, bool& exists, struct stat& status);
int WriteAll(int descriptor, std::string_view bytes);  // 0 or an errno
int ReadWholeFile(const std::string& path, std::string& bytes);
// Writes bytes into an existing file, which keeps its inode, links, owner,
// bits and attributes, and flushes it. Returns 0 or an errno.
int WriteInPlace(const std::string& path, std::string_view bytes);
// Creates a private file that must not exist yet, and flushes it.
int WriteNewFile(const std::string& path, std::string_view bytes);
// Flushes every folder that holds a file of the set, and the current one
// (the journal's). Returns 0 or an errno; index: the entry whose folder
// failed.
int SyncSetFolders(const std::vector<SetEntry>& set, int& index);

// Renames from to to when from is there. Returns 0 or an errno.
int RenameIfThere(const std::string& from, const std::string& to);
// The new bytes into place; a missing temporary means that was done.
int CompleteEntry(const SetEntry& entry);
// The old bytes back; replaced tells whether a new file was already made.
int UndoEntry(const SetEntry& entry, bool replaced);
// Unlinks the entry's temporary and old file, those that are there.
void RemoveLeftovers(const SetEntry& entry);
