// SPDX-License-Identifier: MIT
// A compiled terminfo entry of any bytes, as a folder named by $TERMINFO
// may hold it: the reader takes it or refuses it without reading past its
// end, every string it keeps ends inside the entry, and filling each one
// in (the stack language, with any widths and conditionals) stays bounded.
#include <cstring>
#include <string>

#include "fuzz/fuzz_checks.h"
#include "terminal/terminfo_entry.h"

namespace {

void CheckString(const TerminfoEntry& entry, int32_t offset) {
  if (offset < 0) return;
  FUZZ_CHECK(static_cast<size_t>(offset) < entry.text.size(), "offset %d of %zu", offset,
             entry.text.size());
  FUZZ_CHECK(std::memchr(entry.text.data() + offset, '\0', entry.text.size() - offset) != nullptr,
             "string at %d has no NUL", offset);
  const std::string text = entry.text.data() + offset;
  for (int first : {0, 24, 255}) {
    const std::string filled = ExpandTerminfoParameters(text, first, 79);
    // Each code adds at most one number of the largest width.
    FUZZ_CHECK(filled.size() <= text.size() * 10040 + 16, "%zu bytes from %zu", filled.size(),
               text.size());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  TerminfoEntry entry;
  if (!ParseTerminfoEntry(bytes, entry)) return 0;
  for (int32_t offset : entry.strings) CheckString(entry, offset);
  for (int32_t offset : entry.extendedStrings) CheckString(entry, offset);
  FUZZ_CHECK(entry.extended.size() == entry.extendedStrings.size(), "%zu names, %zu strings",
             entry.extended.size(), entry.extendedStrings.size());
  return 0;
}
