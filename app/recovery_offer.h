// SPDX-License-Identifier: MIT
#pragma once
// The screen between the start-up pause and the main menu, shown only when
// the folder holds recovery files: which files hold changes of an earlier
// run and how many lines of each differ, and the choice to take them into
// this run (R), keep them for later (K) or delete them (D). A file that is
// not kytcfg's is named, and stays as it is whatever the choice.
void OfferRecoveryFiles();
