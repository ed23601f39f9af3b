// SPDX-License-Identifier: MIT
// Names matched as DOS matched them, without regard to case, on a file
// system that tells "KYT.CFG" from "kyt.cfg".
#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "platform/file_services.h"
#include "platform/file_steps.h"
#include "platform/own_files.h"

namespace {

uint8_t LowerAscii(uint8_t byte) { return byte >= 'A' && byte <= 'Z' ? byte + 32 : byte; }

bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(static_cast<uint8_t>(a[i])) != LowerAscii(static_cast<uint8_t>(b[i]))) {
      return false;
    }
  }
  return true;
}

// The current folder's entries while a start-up holds them
// (HoldFolderListing): listed at the first look and answered from then on,
// so that the start-up lists the folder once.
struct HeldListing {
  int holds = 0;
  bool listed = false;
  int failure = 0;  // the errno of a listing that failed
  FolderEntries entries;
};
HeldListing held;

void ListFolder(const char* folder, FolderEntries& entries, int& failure) {
  failure = 0;
  entries.names.clear();
  entries.types.clear();
  DIR* directory = opendir(folder);
  if (directory == nullptr) {
    failure = errno;
    return;
  }
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(directory);
    if (entry == nullptr) {
      failure = errno;
      break;
    }
    entries.names.emplace_back(entry->d_name);
    entries.types.push_back(entry->d_type);
  }
  closedir(directory);
}

// The match of part among names: the name as written, else the first in
// byte order that equals it without regard to ASCII case (std::string
// compares bytes as unsigned char). True once the name as written is met.
bool MatchAmong(std::string_view name, const std::string& part, std::string& match) {
  if (name == part) {
    match = part;
    return true;
  }
  if (SameIgnoringAsciiCase(name, part) && (match.empty() || name < match)) match = name;
  return false;
}

// Looks in folder for the entry named like part. Sets match to the entry
// (empty when there is none) and returns 0, or returns the errno of a
// folder that could not be read. asWrittenMissing: the caller has just
// seen that no entry is spelt as part is.
int MatchInFolder(const std::string& folder, const std::string& part, std::string& match,
                  bool asWrittenMissing) {
  match.clear();
  // The name as written wins over every other spelling, so when it is
  // there the folder need not be read at all.
  std::string exact = folder.empty() ? part : folder + "/" + part;
  struct stat status {};
  if (!asWrittenMissing && FileCalls.lstat(exact.c_str(), &status) == 0) {
    match = part;
    return 0;
  }
  int failure = 0;
  FolderEntries room;
  for (const std::string& name :
       FolderEntriesOf(folder.empty() ? "." : folder, room, failure).names) {
    // The name as written is the answer, whatever the listing met after it.
    if (MatchAmong(name, part, match)) return 0;
  }
  return failure;
}

uint8_t UpperAscii(uint8_t byte) { return byte >= 'a' && byte <= 'z' ? byte - 32 : byte; }

std::string InCase(const std::string& text, bool upper) {
  std::string result = text;
  for (char& c : result) {
    auto byte = static_cast<uint8_t>(c);
    c = static_cast<char>(upper ? UpperAscii(byte) : LowerAscii(byte));
  }
  return result;
}

// A folder that may be searched but not listed: the spellings names are
// usually given in are tried one by one (as written, upper case, lower
// case, and each case of the stem with the other of the extension). The
// first that exists is the match; none is an empty match.
void ProbeSpellings(const std::string& folder, const std::string& part, std::string& match) {
  size_t dot = part.rfind('.');
  std::string stem = part.substr(0, dot);
  std::string extension = dot == std::string::npos ? "" : part.substr(dot);
  const std::string spellings[] = {
      part,
      InCase(part, true),
      InCase(part, false),
      InCase(stem, true) + InCase(extension, false),
      InCase(stem, false) + InCase(extension, true),
  };
  for (const std::string& spelling : spellings) {
    std::string path = folder.empty() ? "" : folder + "/";
    path += spelling;
    struct stat status {};
    if (FileCalls.lstat(path.c_str(), &status) == 0) {
      match = spelling;
      return;
    }
  }
}

void AppendPart(std::string& path, const std::string& part) {
  if (!path.empty() && path.back() != '/') path += '/';
  path += part;
}

}  // namespace

void HoldFolderListing(bool hold) {
  held.holds += hold ? 1 : -1;
  if (held.holds == 0) ForgetFolderListing();
}

FolderListingHeld::FolderListingHeld() { HoldFolderListing(true); }
FolderListingHeld::~FolderListingHeld() { HoldFolderListing(false); }

// Only a hold taken is let go: a run of the screens without the start-up
// (the tests') releases nothing.
bool startupHold = false;

void HoldStartupListing() {
  if (!startupHold) HoldFolderListing(true);
  startupHold = true;
}

void ReleaseStartupListing() {
  if (startupHold) HoldFolderListing(false);
  startupHold = false;
}

void ForgetFolderListing() {
  held.listed = false;
  held.entries = FolderEntries();
}

const FolderEntries& CurrentFolderEntries(int& failure) {
  static FolderEntries unheld;
  if (held.holds == 0) {
    ListFolder(".", unheld, failure);
    return unheld;
  }
  if (!held.listed) ListFolder(".", held.entries, held.failure);
  held.listed = true;
  failure = held.failure;
  return held.entries;
}

const FolderEntries& FolderEntriesOf(const std::string& folder, FolderEntries& room, int& failure) {
  if (folder == ".") return CurrentFolderEntries(failure);
  ListFolder(folder.c_str(), room, failure);
  return room;
}

ResolvedName ResolveFileName(const ShortText& name, bool writing, bool asWrittenMissing) {
  std::string_view text = name.View();
  ResolvedName resolved;
  // The system takes paths as zero-terminated strings: a name holding a
  // NUL would open the file named by the bytes before it. It names none.
  if (text.find('\0') != std::string_view::npos) {
    resolved.errorNumber = DosPathNotFound;
    return resolved;
  }
  if (!text.empty() && text.front() == '/') resolved.path = "/";

  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('/', start);
    if (end == std::string_view::npos) end = text.size();
    std::string part(text.substr(start, end - start));
    start = end + 1;
    if (part.empty()) continue;
    bool lastPart = text.find_first_not_of('/', end) == std::string_view::npos;

    std::string match;
    if (part != "." && part != ".." && !resolved.folderMissing) {
      int failure = MatchInFolder(resolved.path, part, match, asWrittenMissing && lastPart);
      if (failure == EACCES) ProbeSpellings(resolved.path, part, match);
      if (failure == ENOENT || failure == ENOTDIR) {
        resolved.folderMissing = true;
      } else if (failure != 0 && failure != EACCES) {
        // A folder that may be searched but not listed (EACCES) still
        // opens the names probed for; any other failure is reported.
        resolved.errorNumber = DosErrorOf(failure, writing);
        return resolved;
      }
      if (match.empty() && !lastPart && failure == 0) resolved.folderMissing = true;
    }
    AppendPart(resolved.path, match.empty() ? part : match);
  }
  if (!text.empty() && text.back() == '/' && resolved.path.back() != '/') resolved.path += '/';
  return resolved;
}

std::vector<std::string> NamesLike(const ShortText& name) {
  std::vector<std::string> names;
  std::string_view text = name.View();
  size_t slash = text.rfind('/');
  std::string folder = slash == std::string_view::npos ? "." : std::string(text.substr(0, slash));
  std::string_view part = slash == std::string_view::npos ? text : text.substr(slash + 1);
  int failure = 0;
  FolderEntries room;
  for (const std::string& entry :
       FolderEntriesOf(folder.empty() ? "/" : folder, room, failure).names) {
    if (SameIgnoringAsciiCase(entry, part)) names.push_back(entry);
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool NamesMatch(std::string_view a, std::string_view b) { return SameIgnoringAsciiCase(a, b); }
