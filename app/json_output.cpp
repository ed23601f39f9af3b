// SPDX-License-Identifier: MIT
#include "app/json_output.h"

#include <cstdint>
#include <cstdio>

#include "app/value_text.h"

// Puts JSON together as plain strings: JsonString does the quoting and escaping, and the other
// functions build members, objects and arrays around it. JsonArray takes items that are already
// JSON and doesn't escape them again.
std::string JsonString(std::string_view utf8) {
  std::string out = "\"";
  for (char c : utf8) {
    // Where char is signed, bytes from 0x80 up would be negative and pass for control characters.
    auto byte = static_cast<uint8_t>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      out += escape;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string JsonValue(std::string_view bytes, bool hidden) {
  // Returns before the hex member can be added, which would give the hidden bytes away.
  if (hidden) return "{\"text\":" + JsonString(StarredValue(bytes)) + ",\"hidden\":true}";
  bool allShown = true;
  std::string object = "{\"text\":" + JsonString(ValueInUtf8(bytes, allShown));
  if (!allShown) {
    std::string hex;
    for (char c : bytes) {
      char digits[3];
      // Without the cast a negative char would be widened and print as ffffff80 instead of 80.
      std::snprintf(digits, sizeof digits, "%02x", static_cast<uint8_t>(c));
      hex += digits;
    }
    object += ",\"hex\":" + JsonString(hex);
  }
  return object + "}";
}

std::string JsonNameMembers(const std::string& name, const std::string& lineName) {
  return "\"name\":" + JsonString(name) + ",\"line\":" + JsonString(lineName);
}

std::string JsonArray(const std::vector<std::string>& items) {
  if (items.empty()) return "[]";
  std::string out = "[\n";
  for (size_t i = 0; i < items.size(); ++i)
    out += "  " + items[i] + (i + 1 < items.size() ? ",\n" : "\n");
  return out + "]";
}
