// SPDX-License-Identifier: MIT
#pragma once
// What `kytcfg --help` prints, and what a usage mistake prints on stderr.
#include <string>

void PrintHelp();
// The mistake, then the usage line; returns the exit code to end with (2).
int ReportUsageMistake(const std::string& mistake);
