// SPDX-License-Identifier: MIT
#pragma once
// A start in a folder that holds none of the script's files is most often
// a first try in the wrong folder: stderr then says where a sample set is.

// After the "not found" report: when the folder holds none of the set's
// files, says on stderr where a sample set to try is, the installed one
// or `make demo` in the source tree.
void HintAtSampleSet();
