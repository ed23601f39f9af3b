// SPDX-License-Identifier: MIT
#pragma once
// The second half of SaveFileSet: the targets replaced, once every
// temporary of the set is written and flushed.
#include <vector>

#include "platform/file_services.h"
#include "platform/file_steps.h"

// Replaces set[i].target by set[i].temp (files[i] holds its bytes and
// name). On a failure every target is put back as it was. No temporary,
// old file or journal is left, unless the process dies on the way; then
// the journal tells the next start's repair what to finish.
// keepPrevious: the replaced set becomes the NAME.old set.
FileFailure ReplaceFileSet(const FileContent* files, std::vector<SetEntry>& set, bool keepPrevious);
