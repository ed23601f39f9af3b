// SPDX-License-Identifier: MIT
// The repair at start-up of what a save left when its process died: the
// set its journal names is finished (or undone, when the save was already
// undoing a failure), and the temporaries, old files and journals of
// processes that no longer run are removed.
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>

#include "platform/file_services.h"
#include "platform/file_steps.h"

namespace {

// The process number in a name of ours, or 0: ".kytcfg-save-PID",
// ".kytcfg-undo-PID", ".NAME~kytcfg-PID", ".NAME~kytcfg-PID-N" and
// ".NAME~kytcfg-old-PID".
long ProcessOfLeftover(const std::string& name, bool& isJournal) {
  std::string_view rest;
  isJournal = false;
  for (const char* journal : {".kytcfg-save-", ".kytcfg-undo-"}) {
    if (name.rfind(journal, 0) == 0) {
      isJournal = true;
      rest = std::string_view(name).substr(std::string_view(journal).size());
    }
  }
  if (!isJournal) {
    size_t mark = name.rfind("~kytcfg-");
    if (name.empty() || name.front() != '.' || mark == std::string::npos) return 0;
    rest = std::string_view(name).substr(mark + 8);
    if (rest.rfind("old-", 0) == 0) rest.remove_prefix(4);
  }
  long process = 0;
  size_t digits = 0;
  while (digits < rest.size() && digits < 9 && rest[digits] >= '0' && rest[digits] <= '9') {
    process = process * 10 + (rest[digits++] - '0');
  }
  rest.remove_prefix(digits);
  // A temporary made when the first name was taken ends in "-N".
  if (!isJournal && rest.size() > 1 && rest.front() == '-' &&
      rest.find_first_not_of("0123456789", 1) == std::string_view::npos) {
    rest = {};
  }
  return digits > 0 && rest.empty() ? process : 0;
}

bool ProcessIsGone(long process) {
  return FileCalls.kill(static_cast<pid_t>(process), 0) != 0 && errno == ESRCH;
}

std::string TargetNames(const std::vector<SetEntry>& set) {
  std::string names;
  for (const SetEntry& entry : set) {
    if (!names.empty()) names += ", ";
    names += EscapedFileName(ShortText(entry.target));
  }
  return names;
}

// Finishes or undoes the set of one journal. Returns 0 or an errno.
int RepairSet(const std::string& journal, long process, RepairReport& report) {
  std::vector<SetEntry> set;
  bool complete = false;
  if (int failure = ReadJournal(journal, set, complete)) return failure;
  std::string who = " of process " + std::to_string(process);
  // A journal cut short was written before anything was replaced.
  if (complete && journal.rfind(".kytcfg-undo-", 0) == 0) {
    for (const SetEntry& entry : set) {
      bool replaced = !PathExists(entry.temp);
      if (int failure = UndoEntry(entry, replaced)) return failure;
    }
    report.lines.push_back("kytcfg: undid the failed save" + who + ": " + TargetNames(set) +
                           " as before");
  } else if (complete) {
    for (const SetEntry& entry : set) {
      if (int failure = CompleteEntry(entry)) return failure;
    }
    report.lines.push_back("kytcfg: finished the interrupted save" + who + ": " + TargetNames(set) +
                           " new");
  }
  if (FileCalls.unlink(journal.c_str()) != 0) return errno;
  for (const SetEntry& entry : set) RemoveLeftovers(entry);
  return 0;
}

// The entries of folder; those that may be symbolic links (the listing
// says so, or cannot tell) also go to links, when given.
std::vector<std::string> NamesInFolder(const std::string& folder,
                                       std::vector<std::string>* links = nullptr) {
  std::vector<std::string> names;
  DIR* directory = opendir(folder.c_str());
  if (directory == nullptr) return names;  // a folder we may not list
  while (const dirent* entry = readdir(directory)) {
    std::string name = folder == "." ? "" : folder + "/";
    name += entry->d_name;
    if (links != nullptr && (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN)) {
      links->push_back(name);
    }
    names.push_back(name);
  }
  closedir(directory);
  return names;
}

// The current folder and the folders its symbolic links lead to: a save
// puts its temporaries beside a link's target.
std::vector<std::string> FoldersOfTheSet(const std::vector<std::string>& links) {
  std::vector<std::string> folders = {"."};
  for (const std::string& name : links) {
    struct stat status {};
    if (FileCalls.lstat(name.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) continue;
    std::string target;
    bool exists = false;
    if (FollowLinks(name, target, exists, status) != 0) continue;
    std::string folder = FolderOf(target);
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) {
      folders.push_back(folder);
    }
  }
  return folders;
}

std::string BaseName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

}  // namespace

std::vector<std::string> InterruptedSavesLeft() {
  std::vector<std::string> journals;
  for (const std::string& name : NamesInFolder(".")) {
    bool isJournal = false;
    long process = ProcessOfLeftover(name, isJournal);
    if (isJournal && process != 0 && ProcessIsGone(process)) journals.push_back(name);
  }
  std::sort(journals.begin(), journals.end());
  return journals;
}

RepairReport RepairInterruptedSave() {
  RepairReport report;
  std::vector<std::string> links;
  std::vector<std::string> names = NamesInFolder(".", &links);
  bool repaired = false;
  for (const std::string& name : names) {
    bool isJournal = false;
    long process = ProcessOfLeftover(name, isJournal);
    if (!isJournal || process == 0 || !ProcessIsGone(process)) continue;
    repaired = true;
    if (int failure = RepairSet(name, process, report)) {
      report.errorNumber = DosErrorOf(failure, true);
      report.lines.push_back("kytcfg: could not repair the interrupted save of process " +
                             std::to_string(process) + " (" + EscapedFileName(ShortText(name)) +
                             ")");
      return report;  // its leftovers are still needed
    }
  }
  const std::vector<std::string> folders = FoldersOfTheSet(links);
  // The folder is listed again only when a repair changed it.
  std::vector<std::string> leftovers = repaired ? NamesInFolder(".") : names;
  for (const std::string& folder : folders) {
    if (folder == ".") continue;
    std::vector<std::string> inFolder = NamesInFolder(folder);
    leftovers.insert(leftovers.end(), inFolder.begin(), inFolder.end());
  }
  for (const std::string& name : leftovers) {
    bool isJournal = false;
    long process = ProcessOfLeftover(BaseName(name), isJournal);
    if (isJournal || process == 0 || !ProcessIsGone(process)) continue;
    if (FileCalls.unlink(name.c_str()) == 0) {
      report.lines.push_back("kytcfg: removed " + EscapedFileName(ShortText(name)) +
                             ", left by process " + std::to_string(process));
    }
  }
  return report;
}
