// SPDX-License-Identifier: MIT
#pragma once
// Every capability the presenter reads, once: its name, where the compiled
// entry holds it, and where it goes in Capabilities. The loader walks the
// table; adding a capability is adding a row (and the field it fills).
#include <span>
#include <string>

#include "terminal/capabilities.h"

enum class CapabilityKind { Flag, Number, String, Extended };

struct CapabilityRow {
  const char* name;  // as infocmp shows it
  CapabilityKind kind;
  // In the standard order of its kind (term(5)), which every terminfo
  // library shares; -1 for a string of the entry's own (tic -x), found by
  // its name.
  int index;
  bool Capabilities::*flag = nullptr;
  int Capabilities::*number = nullptr;
  std::string Capabilities::*text = nullptr;
};

extern const std::span<const CapabilityRow> CapabilityTable;

// The row of a name; nullptr for a name the table lacks.
const CapabilityRow* FindCapability(const char* name);
