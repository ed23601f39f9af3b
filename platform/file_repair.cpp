// SPDX-License-Identifier: MIT
// The repair of what a save left when its process died: the set its journal
// names is finished (or put back, when the save was already failing), and
// the temporaries, old files and journals it left are removed. Everything
// found in the folder is untrusted: a journal is acted on only when it and
// every file it names are what a save of this program could have written
// (leftover_names.h); anything else is left alone and reported.
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <map>

#include "platform/file_services.h"
#include "platform/file_steps.h"
#include "platform/own_files.h"

namespace {

std::string BaseName(const std::string& path) { return path.substr(path.rfind('/') + 1); }
std::string Shown(const std::string& name) { return EscapedFileName(ShortText(name)); }

bool ProcessIsGone(long process) {
  return FileCalls.kill(static_cast<pid_t>(process), 0) != 0 && errno == ESRCH;
}

// A leftover of ours is a regular file of the user who runs the program:
// "" when path is one, else why not; "" too when it is not there at all.
std::string WhyNotOurs(const std::string& path) {
  struct stat status {};
  if (FileCalls.lstat(path.c_str(), &status) != 0) return errno == ENOENT ? "" : "cannot be read";
  if (S_ISLNK(status.st_mode)) return "a symbolic link";
  if (!S_ISREG(status.st_mode)) return "not a regular file";
  if (status.st_uid != geteuid()) return "owned by another user";
  return "";
}

bool IsEmptyFile(const std::string& path) {
  struct stat status {};
  return FileCalls.lstat(path.c_str(), &status) == 0 && status.st_size == 0;
}

bool IsNameHere(const std::string& name) {
  return name.size() <= NAME_MAX && IsPlainFileName(ShortText(name));
}

// Whether path is a leftover of `role` that the save of `process` made
// beside target.
bool IsLeftoverOf(const std::string& path, LeftoverRole role, const std::string& target,
                  long process) {
  LeftoverName leftover;
  return FolderOf(path) == FolderOf(target) && ParseLeftoverName(BaseName(path), leftover) &&
         leftover.role == role && leftover.process == process &&
         leftover.base == BaseName(target).substr(0, LeftoverBaseLimit);
}

// "" when the entry is one a save of `process` could have written, else why not.
std::string WhyEntryRefused(const SetEntry& entry, long process, SetNameRule isSetName) {
  if (!IsNameHere(entry.name)) return "names " + Shown(entry.name) + ", not a file of this folder";
  if (isSetName != nullptr && !isSetName(entry.name)) {
    return "names " + Shown(entry.name) + ", not a file of this set";
  }
  std::string target;
  bool exists = false;
  struct stat status {};
  if (FollowLinks(entry.name, target, exists, status) != 0 || target != entry.target) {
    return "names " + Shown(entry.target) + ", where " + Shown(entry.name) + " does not lead";
  }
  if (exists && !S_ISREG(status.st_mode)) return Shown(entry.target) + " is not a regular file";
  if (!IsLeftoverOf(entry.temp, LeftoverRole::Temp, entry.target, process)) {
    return "names " + Shown(entry.temp) + ", not a temporary of " + Shown(entry.name);
  }
  bool oldExpected = entry.kind != ReplaceKind::NewFile;
  if (oldExpected ? !IsLeftoverOf(entry.old, LeftoverRole::Old, entry.target, process)
                  : !entry.old.empty()) {
    return "names " + Shown(entry.old) + ", not the old file of " + Shown(entry.name);
  }
  for (const std::string* path : {&entry.temp, &entry.old}) {
    std::string why = path->empty() ? "" : WhyNotOurs(*path);
    if (!why.empty()) return Shown(*path) + " is " + why;
  }
  return "";
}

// One journal read and checked. A journal cut short (or emptied) was
// written before anything was replaced: it asks for nothing but cleaning.
struct CheckedJournal {
  std::string name;  // "" when there is none
  std::vector<SetEntry> set;
  bool complete = false;
  bool keepsPrevious = false;
  std::string refused;  // why it is left alone; "" when it is trusted
};

CheckedJournal CheckJournal(const std::string& name, long process, SetNameRule isSetName) {
  CheckedJournal journal{name, {}, false, false, WhyNotOurs(name)};
  if (!journal.refused.empty()) {
    journal.refused = "it is " + journal.refused;
    return journal;
  }
  JournalForm form = JournalForm::CutShort;
  if (int failure = ReadJournal(name, journal.set, form, journal.keepsPrevious)) {
    journal.refused = "cannot be read: error " + std::to_string(DosErrorOf(failure, false));
    return journal;
  }
  if (form == JournalForm::Foreign) {
    journal.refused = "it is not in the form of kytcfg's journals";
    return journal;
  }
  journal.complete = form == JournalForm::Whole;
  if (!journal.complete) journal.set.clear();
  for (size_t i = 0; i < journal.set.size() && journal.refused.empty(); ++i) {
    journal.refused = WhyEntryRefused(journal.set[i], process, isSetName);
    for (size_t j = 0; j < i; ++j) {
      if (journal.set[j].target == journal.set[i].target) journal.refused = "names a file twice";
    }
  }
  return journal;
}

// The journals of one process: the save's, the undo journal of a save that
// was failing, and the keep journal of one whose replaced set was becoming
// the NAME.old set.
struct JournalPair {
  std::string save;
  std::string undo;
  std::string keep;
};

// The entries of folder in byte order; those that may be symbolic links
// (the listing says so, or cannot tell) also go to links, when given.
std::vector<std::string> NamesInFolder(const std::string& folder,
                                       std::vector<std::string>* links = nullptr) {
  std::vector<std::string> names;
  // The current folder's listing may be the one a start-up holds. A
  // folder we may not list gives no names.
  int failure = 0;
  FolderEntries room;
  const FolderEntries& entries = FolderEntriesOf(folder, room, failure);
  const std::string prefix = folder == "." ? "" : folder + "/";
  for (size_t i = 0; i < entries.names.size(); ++i) {
    std::string name = prefix + entries.names[i];
    const unsigned char type = entries.types[i];
    if (links != nullptr && (type == DT_LNK || type == DT_UNKNOWN)) links->push_back(name);
    names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::map<long, JournalPair> JournalsHere(const std::vector<std::string>& names) {
  std::map<long, JournalPair> journals;
  for (const std::string& name : names) {
    LeftoverName leftover;
    if (!ParseLeftoverName(name, leftover) || !IsJournalRole(leftover.role)) continue;
    JournalPair& pair = journals[leftover.process];
    if (leftover.role == LeftoverRole::SaveJournal) pair.save = name;
    if (leftover.role == LeftoverRole::UndoJournal) pair.undo = name;
    if (leftover.role == LeftoverRole::KeepJournal) pair.keep = name;
  }
  return journals;
}

enum class RepairWork : uint8_t { Clean, Finish, PutBack };

// What the repair makes of one process's journals.
struct PlannedRepair {
  long process = 0;
  CheckedJournal save;
  CheckedJournal undo;
  CheckedJournal keep;
  RepairWork work = RepairWork::Clean;
  std::string refused;  // a line for stderr: the journals are left alone
  const std::vector<SetEntry>& Set() const {
    return work == RepairWork::PutBack ? undo.set : save.set;
  }
};

PlannedRepair PlanRepair(long process, const JournalPair& pair, SetNameRule isSetName) {
  PlannedRepair plan;
  plan.process = process;
  if (!pair.save.empty()) plan.save = CheckJournal(pair.save, process, isSetName);
  if (!pair.undo.empty()) plan.undo = CheckJournal(pair.undo, process, isSetName);
  if (!pair.keep.empty()) plan.keep = CheckJournal(pair.keep, process, isSetName);
  for (const CheckedJournal* journal : {&plan.save, &plan.undo, &plan.keep}) {
    if (!journal->refused.empty() && plan.refused.empty()) {
      plan.refused = "kytcfg: left alone " + Shown(journal->name) + ": " + journal->refused +
                     "; kytcfg did not write it";
    }
  }
  // The undo journal is written when a save fails: it wins.
  if (plan.undo.complete) {
    plan.work = RepairWork::PutBack;
  } else if (plan.save.complete) {
    plan.work = RepairWork::Finish;
  }
  return plan;
}

std::vector<PlannedRepair> PlanRepairs(const std::vector<std::string>& names,
                                       SetNameRule isSetName) {
  std::vector<PlannedRepair> plans;
  for (const auto& [process, pair] : JournalsHere(names)) {
    plans.push_back(PlanRepair(process, pair, isSetName));
  }
  return plans;
}

std::string TargetNames(const std::vector<SetEntry>& set) {
  std::string names;
  for (const SetEntry& entry : set) {
    if (!names.empty()) names += ", ";
    names += Shown(entry.target);
  }
  return names;
}

// The set the interrupted save replaced becomes the NAME.old set, as the
// save would have made it; when that cannot be done, no NAME.old is left.
void KeepOrDropPrevious(const PlannedRepair& plan, RepairReport& report) {
  if (KeepPreviousSet(plan.Set(), plan.keep.complete) == 0) return;
  DropPreviousSet(plan.Set());
  report.lines.push_back("kytcfg: the set it replaced could not be kept: there is no NAME.old set");
}

// Finishes or puts back the set. Returns 0 or an errno.
int RepairSet(const PlannedRepair& plan, RepairReport& report) {
  std::string who = " of process " + std::to_string(plan.process) + ": ";
  if (plan.work == RepairWork::PutBack) {
    for (const SetEntry& entry : plan.Set()) {
      if (int failure = UndoEntry(entry, !PathExists(entry.temp))) return failure;
    }
    report.lines.push_back("kytcfg: undid the failed save" + who + TargetNames(plan.Set()) +
                           " as before");
  } else if (plan.work == RepairWork::Finish) {
    // A save that died before it kept every old file had replaced none:
    // those targets are still old, and are kept now for the NAME.old set.
    for (const SetEntry& entry : plan.Set()) {
      if (!plan.save.keepsPrevious || plan.keep.complete || entry.kind == ReplaceKind::NewFile ||
          PathExists(entry.old) || !PathExists(entry.temp)) {
        continue;
      }
      KeepOld(entry);  // when it fails, the NAME.old set is dropped below
    }
    for (const SetEntry& entry : plan.Set()) {
      if (int failure = CompleteEntry(entry)) return failure;
    }
    report.lines.push_back("kytcfg: finished the interrupted save" + who + TargetNames(plan.Set()) +
                           " new");
    if (plan.save.keepsPrevious) KeepOrDropPrevious(plan, report);
  }
  return 0;
}

// The temporaries first, then the old files, then the journals. A journal
// that can be neither removed nor emptied could make a later repair undo a
// later save: that is an error, and the folder is not opened.
int CleanAfterRepair(const PlannedRepair& plan, RepairReport& report) {
  for (const SetEntry& entry : plan.Set()) {
    for (const std::string* path : {&entry.temp, &entry.old}) {
      if (path->empty() || FileCalls.unlink(path->c_str()) == 0 || errno == ENOENT) continue;
      report.lines.push_back("kytcfg: could not remove " + Shown(*path) + " (the set is whole)");
    }
  }
  // The keep journal last: without it, a repair drops a NAME.old set.
  for (const CheckedJournal* journal : {&plan.save, &plan.undo, &plan.keep}) {
    if (journal->name.empty() || FileCalls.unlink(journal->name.c_str()) == 0) continue;
    int failure = errno;
    if (failure == ENOENT) continue;
    if (WriteInPlace(journal->name, "") == 0) {
      report.lines.push_back("kytcfg: could not remove " + Shown(journal->name) +
                             "; emptied it, so that it asks for nothing more");
      continue;
    }
    return failure;
  }
  return 0;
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

// A temporary or old file whose journal is gone, or was cut short: once its
// process has ended, and when it is a file of the user's, it goes. The
// processes of journals left alone keep theirs. names and links are the
// current folder's, listed again only when a repair changed it.
void RemoveOrphans(const std::vector<std::string>& names, const std::vector<std::string>& links,
                   bool repaired, const std::vector<long>& keep, RepairReport& report) {
  for (const std::string& folder : FoldersOfTheSet(links)) {
    const bool here = folder == "." && !repaired;
    for (const std::string& name : here ? names : NamesInFolder(folder)) {
      LeftoverName leftover;
      if (!ParseLeftoverName(BaseName(name), leftover) || IsJournalRole(leftover.role)) continue;
      if (std::find(keep.begin(), keep.end(), leftover.process) != keep.end()) continue;
      if (!ProcessIsGone(leftover.process)) continue;
      std::string why = WhyNotOurs(name);
      if (!why.empty()) {
        report.lines.push_back("kytcfg: left alone " + Shown(name) + ": " + why +
                               "; kytcfg did not write it");
      } else if (FileCalls.unlink(name.c_str()) == 0) {
        report.lines.push_back("kytcfg: removed " + Shown(name) + ", left by process " +
                               std::to_string(leftover.process));
      }
    }
  }
}

}  // namespace

LeftoverSurvey SurveyLeftovers(SetNameRule isSetName) {
  LeftoverSurvey survey;
  for (const PlannedRepair& plan : PlanRepairs(NamesInFolder("."), isSetName)) {
    if (!plan.refused.empty()) {
      survey.refused.push_back(plan.refused);
    } else if (plan.work != RepairWork::Clean) {
      survey.pending.push_back(plan.work == RepairWork::PutBack ? plan.undo.name : plan.save.name);
    } else {
      // A journal emptied by a repair that could not remove it asks for nothing.
      for (const CheckedJournal* journal : {&plan.save, &plan.undo, &plan.keep}) {
        if (!journal->name.empty() && !IsEmptyFile(journal->name)) {
          survey.stale.push_back(journal->name);
        }
      }
    }
  }
  return survey;
}

std::vector<std::string> InterruptedSavesLeft() { return SurveyLeftovers(nullptr).pending; }

RepairReport RepairInterruptedSave(SetNameRule isSetName) {
  RepairReport report;
  std::vector<std::string> links;
  std::vector<std::string> names = NamesInFolder(".", &links);
  std::vector<long> leftAlone;
  bool repaired = false;
  for (const PlannedRepair& plan : PlanRepairs(names, isSetName)) {
    if (!plan.refused.empty()) {
      report.lines.push_back(plan.refused);
      leftAlone.push_back(plan.process);
      continue;
    }
    repaired = true;
    ForgetFolderListing();  // what it renames and removes is listed afresh
    int failure = RepairSet(plan, report);
    if (failure == 0) failure = CleanAfterRepair(plan, report);
    if (failure != 0) {
      report.errorNumber = DosErrorOf(failure, true);
      report.lines.push_back("kytcfg: could not repair the interrupted save of process " +
                             std::to_string(plan.process));
      return report;  // its leftovers are still needed
    }
  }
  RemoveOrphans(names, links, repaired, leftAlone, report);
  if (!report.lines.empty()) ForgetFolderListing();  // an orphan may be gone
  return report;
}
