// SPDX-License-Identifier: MIT
#include "platform/leftover_names.h"

namespace {

// Builds the names of a save's leftovers from their parts and takes such names apart again, with
// the stems and marks below shared by both directions. Parsing tries the journal stems first, then
// the form that stands beside a file, and accepts a name only when it is used up to its last byte.
// No file is touched here.
constexpr std::string_view SaveJournalStem = ".kytcfg-save-";
constexpr std::string_view UndoJournalStem = ".kytcfg-undo-";
constexpr std::string_view KeepJournalStem = ".kytcfg-keep-";
constexpr std::string_view BesideMark = "~kytcfg-";
constexpr std::string_view OldMark = "old-";
// No process number has more digits (the system's limit is 2^22).
constexpr size_t MostProcessDigits = 10;

// Takes a number of 1 to MostProcessDigits digits, not starting with 0,
// from the front of text; 0 when there is none.
long TakeNumber(std::string_view& text) {
  size_t digits = 0;
  long number = 0;
  while (digits < text.size() && digits < MostProcessDigits && text[digits] >= '0' &&
         text[digits] <= '9') {
    number = number * 10 + (text[digits++] - '0');
  }
  // Refusing a leading 0 leaves each number one spelling, so "007" yields 0. An eleventh digit
  // stays in text, where the callers' check for an empty rest refuses it.
  if (digits == 0 || text.front() == '0') return 0;
  text.remove_prefix(digits);
  return number;
}

bool ParseJournalName(std::string_view name, LeftoverName& leftover) {
  for (auto [stem, role] : {std::pair{SaveJournalStem, LeftoverRole::SaveJournal},
                            std::pair{UndoJournalStem, LeftoverRole::UndoJournal},
                            std::pair{KeepJournalStem, LeftoverRole::KeepJournal}}) {
    if (name.substr(0, stem.size()) != stem) continue;
    std::string_view rest = name.substr(stem.size());
    // This fills leftover even when the name is then refused, so its fields count only after true.
    leftover = {role, "", TakeNumber(rest), 0};
    return leftover.process > 0 && rest.empty();
  }
  return false;
}

}  // namespace

bool IsJournalRole(LeftoverRole role) {
  return role == LeftoverRole::SaveJournal || role == LeftoverRole::UndoJournal ||
         role == LeftoverRole::KeepJournal;
}

std::string MakeLeftoverName(const LeftoverName& leftover) {
  std::string process = std::to_string(leftover.process);
  switch (leftover.role) {
    case LeftoverRole::SaveJournal: return std::string(SaveJournalStem) + process;
    case LeftoverRole::UndoJournal: return std::string(UndoJournalStem) + process;
    case LeftoverRole::KeepJournal: return std::string(KeepJournalStem) + process;
    case LeftoverRole::Old:
      // With a base cut to 200 bytes and a process of ten digits this makes 1 + 200 + 8 + 4 + 10 =
      // 223 bytes.
      return "." + leftover.base.substr(0, LeftoverBaseLimit) + std::string(BesideMark) +
             std::string(OldMark) + process;
    case LeftoverRole::Temp: break;
  }
  std::string name =
      "." + leftover.base.substr(0, LeftoverBaseLimit) + std::string(BesideMark) + process;
  if (leftover.attempt > 0) name += "-" + std::to_string(leftover.attempt);
  return name;
}

bool ParseLeftoverName(std::string_view name, LeftoverName& leftover) {
  if (ParseJournalName(name, leftover)) return true;
  // The last mark counts, since the base may hold one itself: ".a~kytcfg-5~kytcfg-7" is process
  // 7's temporary for "a~kytcfg-5". A mark before index 2 would leave the base empty.
  size_t mark = name.rfind(BesideMark);
  if (name.empty() || name.front() != '.' || mark == std::string_view::npos || mark < 2) {
    return false;
  }
  leftover = {LeftoverRole::Temp, std::string(name.substr(1, mark - 1)), 0, 0};
  if (leftover.base.size() > LeftoverBaseLimit) return false;
  std::string_view rest = name.substr(mark + BesideMark.size());
  if (rest.substr(0, OldMark.size()) == OldMark) {
    leftover.role = LeftoverRole::Old;
    rest.remove_prefix(OldMark.size());
  }
  leftover.process = TakeNumber(rest);
  if (leftover.process == 0) return false;
  if (leftover.role == LeftoverRole::Temp && !rest.empty() && rest.front() == '-') {
    rest.remove_prefix(1);
    long attempt = TakeNumber(rest);
    // Attempt 0 is written without a suffix, so "-0" is refused, as is "-100".
    if (attempt == 0 || attempt > LeftoverAttemptMost) return false;
    leftover.attempt = static_cast<int>(attempt);
  }
  return rest.empty();
}
