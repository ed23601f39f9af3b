// SPDX-License-Identifier: MIT
#include "app/sample_set_hint.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/script_file_set.h"
#include "app/script_files.h"

namespace {

// Only the set's fixed names: the movement file's name is a line of
// KYT.CFG, which is not there to give it.
bool FolderHoldsNoScriptFile() {
  for (const ScriptFile& file : ScriptFiles) {
    if (file.name[0] != '\0' && FileExists(file.name)) return false;
  }
  return !FileExists(HelpFileName);
}

// The sample set an install put beside the program: PREFIX/bin/kytcfg
// finds PREFIX/share/doc/kytcfg/examples. Empty when the program runs from
// elsewhere, a build folder among them.
std::string InstalledSampleSet() {
  char program[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", program, sizeof program - 1);
  if (length <= 0) return "";
  std::string path(program, static_cast<size_t>(length));
  path = path.substr(0, path.rfind('/') + 1) + KYTCFG_SAMPLES_FROM_PROGRAM;
  char resolved[PATH_MAX];
  struct stat status {};
  if (realpath(path.c_str(), resolved) == nullptr) return "";
  if (stat(resolved, &status) != 0 || !S_ISDIR(status.st_mode)) return "";
  return resolved;
}

}  // namespace

void HintAtSampleSet() {
  if (!FolderHoldsNoScriptFile()) return;
  // Each line fits a terminal of 80 columns, the folder's name aside.
  std::string samples = InstalledSampleSet();
  if (!samples.empty())
    std::fprintf(stderr, "kytcfg: no script file is here; a sample set to copy is in %s\n",
                 samples.c_str());
  else
    std::fputs("kytcfg: no script file is here; `make demo` in the source tree tries the samples\n",
               stderr);
}
