// SPDX-License-Identifier: MIT
#pragma once
// The floor: a program made from kytcfg's own output of one session. It
// enters raw mode as kytcfg does, writes kytcfg's first screen in one
// write, and for the k-th key it reads writes the bytes kytcfg wrote for
// its k-th key. It computes nothing, so what it costs is what any program
// that shows these screens on this terminal must cost.
#include <string>
#include <vector>

// Writes the program's source into folder and compiles it with compiler;
// program is the binary. transcript holds every byte kytcfg wrote,
// keyStarts where in it each key's bytes begin.
bool MakeFloorProgram(const std::string& transcript, const std::vector<size_t>& keyStarts,
                      const std::string& compiler, const std::string& folder, std::string& program,
                      std::string& whyNot);
