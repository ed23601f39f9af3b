// SPDX-License-Identifier: MIT
#include "terminal/terminfo_entry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "terminal/capability_table.h"

namespace {

// The two layouts tic writes: numbers of two bytes, or (for entries with
// more than 32767 colours and the like) of four.
constexpr int ShortNumbersMagic = 0432;
constexpr int LongNumbersMagic = 01036;
// No terminfo library reads an entry larger than this.
constexpr size_t LargestEntry = 32768;
// The folders of the system's own database, searched after any the
// environment names.
const char* const SystemFolders[] = {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"};

// Reads through a compiled entry; every read past its end fails, and so
// fails the parse.
struct EntryReader {
  const std::string& bytes;
  size_t at = 0;
  bool failed = false;

  bool Has(size_t count) {
    if (!failed && bytes.size() - at >= count) return true;
    failed = true;
    return false;
  }
  int Short() {
    if (!Has(2)) return 0;
    const auto low = static_cast<uint8_t>(bytes[at]);
    const auto high = static_cast<uint8_t>(bytes[at + 1]);
    at += 2;
    return static_cast<int16_t>(static_cast<uint16_t>(low | high << 8));
  }
  int32_t Number(int size) {
    if (size == 2) return Short();
    if (!Has(4)) return 0;
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
    at += 4;
    return static_cast<int32_t>(value);
  }
  void Skip(size_t count) {
    if (Has(count)) at += count;
  }
  void AlignToShort() {
    if (at % 2 != 0 && at < bytes.size()) ++at;
  }
};

// The offsets of count strings, as the entry holds them.
void ReadOffsets(EntryReader& reader, int count, std::vector<int32_t>& offsets) {
  offsets.assign(static_cast<size_t>(count), -1);
  for (int32_t& offset : offsets) offset = reader.Short();
}

// Makes offsets into a table of tableSize bytes at tableStart of text
// offsets into text; one that points outside the table, or to a string
// without its NUL inside it, counts as absent (-1).
void CheckOffsets(const std::string& text, size_t tableStart, size_t tableSize,
                  std::vector<int32_t>::iterator first, std::vector<int32_t>::iterator last) {
  for (auto it = first; it != last; ++it) {
    if (*it < 0 || static_cast<size_t>(*it) >= tableSize ||
        std::memchr(text.data() + tableStart + *it, '\0', tableSize - *it) == nullptr) {
      *it = -1;
    } else {
      *it += static_cast<int32_t>(tableStart);
    }
  }
}

// The entry's own capabilities (tic -x): only their strings are kept.
bool ParseExtended(EntryReader& reader, int numberSize, TerminfoEntry& entry) {
  reader.AlignToShort();
  if (reader.bytes.size() - reader.at < 10) return true;  // none
  const int flagCount = reader.Short();
  const int numberCount = reader.Short();
  const int stringCount = reader.Short();
  reader.Short();  // the count of items in the table, the sum of the others
  const int tableSize = reader.Short();
  if (flagCount < 0 || numberCount < 0 || stringCount < 0 || tableSize < 0) return false;
  reader.Skip(static_cast<size_t>(flagCount));
  reader.AlignToShort();
  reader.Skip(static_cast<size_t>(numberCount) * static_cast<size_t>(numberSize));
  std::vector<int32_t> values;
  ReadOffsets(reader, stringCount, values);
  std::vector<int32_t> names;
  ReadOffsets(reader, flagCount + numberCount + stringCount, names);
  if (!reader.Has(static_cast<size_t>(tableSize))) return false;
  const size_t tableStart = entry.text.size();
  entry.text.append(reader.bytes, reader.at, static_cast<size_t>(tableSize));
  CheckOffsets(entry.text, tableStart, static_cast<size_t>(tableSize), values.begin(),
               values.end());
  // The names follow the last of the values in the table.
  size_t namesStart = tableStart;
  for (int32_t offset : values) {
    if (offset >= 0) {
      const size_t end = static_cast<size_t>(offset) + std::strlen(entry.text.data() + offset) + 1;
      if (end > namesStart) namesStart = end;
    }
  }
  const size_t namesSize = tableStart + static_cast<size_t>(tableSize) - namesStart;
  CheckOffsets(entry.text, namesStart, namesSize, names.begin(), names.end());
  entry.extendedStrings = values;
  for (int i = 0; i < stringCount; ++i) {
    const int32_t name = names[static_cast<size_t>(flagCount) + numberCount + i];
    entry.extended.emplace_back(name >= 0 ? entry.text.data() + name : "");
  }
  return true;
}

bool IsTypeName(const char* type) {
  const size_t length = std::strlen(type);
  return length > 0 && length < 256 && std::strcmp(type, ".") != 0 &&
         std::strcmp(type, "..") != 0 && std::strchr(type, '/') == nullptr;
}

// The bytes of a regular file no larger than an entry may be; false when
// there is none.
bool ReadEntryFile(const std::string& path, std::string& bytes) {
  const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (descriptor < 0) return false;
  struct stat status {};
  bool ok = fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) &&
            static_cast<size_t>(status.st_size) <= LargestEntry;
  size_t got = 0;
  // Room for one byte more than the file holds, to see it did not grow.
  if (ok) bytes.resize(static_cast<size_t>(status.st_size) + 1);
  while (ok) {
    const ssize_t count = read(descriptor, bytes.data() + got, bytes.size() - got);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      ok = count == 0;
      break;
    }
    got += static_cast<size_t>(count);
    // The file grew after the check: no entry to trust.
    if (got == bytes.size()) ok = false;
  }
  bytes.resize(got);
  close(descriptor);
  return ok;
}

void AddFolder(std::vector<std::string>& folders, const std::string& folder) {
  if (folder.empty()) return;
  for (const std::string& known : folders) {
    if (known == folder) return;
  }
  folders.push_back(folder);
}

void AddSystemFolders(std::vector<std::string>& folders) {
  for (const char* folder : SystemFolders) AddFolder(folders, folder);
}

}  // namespace

std::vector<std::string> TerminfoFolders() {
  std::vector<std::string> folders;
  // secure_getenv: nothing from the environment when run with more rights.
  const char* terminfo = secure_getenv("TERMINFO");
  if (terminfo != nullptr) AddFolder(folders, terminfo);
  const char* home = secure_getenv("HOME");
  if (home != nullptr && *home != '\0') AddFolder(folders, std::string(home) + "/.terminfo");
  const char* list = secure_getenv("TERMINFO_DIRS");
  if (list != nullptr) {
    const std::string dirs = list;
    size_t start = 0;
    for (;;) {
      const size_t colon = dirs.find(':', start);
      const std::string folder = dirs.substr(start, colon - start);
      if (folder.empty()) {
        AddSystemFolders(folders);
      } else {
        AddFolder(folders, folder);
      }
      if (colon == std::string::npos) break;
      start = colon + 1;
    }
  }
  AddSystemFolders(folders);
  return folders;
}

bool ParseTerminfoEntry(const std::string& bytes, TerminfoEntry& entry) {
  entry = TerminfoEntry{};
  ResetTerminfoStaticVariables();
  EntryReader reader{bytes};
  const int magic = reader.Short();
  const int numberSize = magic == LongNumbersMagic ? 4 : 2;
  const int nameSize = reader.Short();
  const int flagCount = reader.Short();
  const int numberCount = reader.Short();
  const int stringCount = reader.Short();
  const int tableSize = reader.Short();
  if (reader.failed || (magic != ShortNumbersMagic && magic != LongNumbersMagic) || nameSize < 0 ||
      flagCount < 0 || numberCount < 0 || stringCount < 0 || tableSize < 0)
    return false;
  reader.Skip(static_cast<size_t>(nameSize));
  if (!reader.Has(static_cast<size_t>(flagCount))) return false;
  for (int i = 0; i < flagCount; ++i) entry.flags.push_back(bytes[reader.at + i] == 1);
  reader.Skip(static_cast<size_t>(flagCount));
  reader.AlignToShort();
  for (int i = 0; i < numberCount; ++i) {
    const int32_t number = reader.Number(numberSize);
    entry.numbers.push_back(number < 0 ? -1 : number);
  }
  ReadOffsets(reader, stringCount, entry.strings);
  if (!reader.Has(static_cast<size_t>(tableSize))) return false;
  entry.text.assign(bytes, reader.at, static_cast<size_t>(tableSize));
  reader.Skip(static_cast<size_t>(tableSize));
  CheckOffsets(entry.text, 0, entry.text.size(), entry.strings.begin(), entry.strings.end());
  if (!ParseExtended(reader, numberSize, entry)) return false;
  return !reader.failed;
}

bool ReadTerminfoEntry(const char* terminalType, const std::vector<std::string>& folders,
                       TerminfoEntry& entry, std::string& whyNot) {
  whyNot = std::string("cannot drive a terminal of type '") + terminalType + "'";
  if (!IsTypeName(terminalType)) return false;
  // Each folder holds an entry under its first letter, or (where file
  // names ignore case) under that letter's code in hexadecimal.
  char hex[3];
  std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(terminalType[0]));
  const std::string leaves[] = {std::string(1, terminalType[0]) + "/" + terminalType,
                                std::string(hex) + "/" + terminalType};
  std::string bytes;
  for (const std::string& folder : folders) {
    for (const std::string& leaf : leaves) {
      std::string path = folder;
      path += '/';
      path += leaf;
      if (ReadEntryFile(path, bytes) && ParseTerminfoEntry(bytes, entry)) {
        whyNot.clear();
        return true;
      }
    }
  }
  return false;
}

const char* TerminfoStringAt(const TerminfoEntry& entry, int index) {
  if (index < 0 || static_cast<size_t>(index) >= entry.strings.size()) return nullptr;
  const int32_t offset = entry.strings[index];
  return offset >= 0 ? entry.text.data() + offset : nullptr;
}

const char* TerminfoExtendedString(const TerminfoEntry& entry, const char* name) {
  int32_t offset = -1;
  for (size_t i = 0; i < entry.extended.size(); ++i) {
    if (entry.extended[i] == name) offset = entry.extendedStrings[i];
  }
  return offset >= 0 ? entry.text.data() + offset : nullptr;
}

bool TerminfoFlagAt(const TerminfoEntry& entry, int index) {
  return index >= 0 && static_cast<size_t>(index) < entry.flags.size() && entry.flags[index];
}

int TerminfoNumberAt(const TerminfoEntry& entry, int index) {
  if (index < 0 || static_cast<size_t>(index) >= entry.numbers.size()) return -1;
  return entry.numbers[index];
}

const char* TerminfoString(const TerminfoEntry& entry, const char* name) {
  const CapabilityRow* row = FindCapability(name);
  if (row == nullptr || row->kind == CapabilityKind::Extended)
    return TerminfoExtendedString(entry, name);
  return row->kind == CapabilityKind::String ? TerminfoStringAt(entry, row->index) : nullptr;
}
