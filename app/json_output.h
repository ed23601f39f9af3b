// SPDX-License-Identifier: MIT
#pragma once
// The JSON documents of --json: strings and a script line's value. Only
// output is needed, and every text handed in is UTF-8 or ASCII made here,
// so the encoder is these few functions rather than a library.
#include <string>
#include <string_view>
#include <vector>

// A JSON string of UTF-8 text: quotes, backslashes and control characters
// escaped.
std::string JsonString(std::string_view utf8);
// A value as an object: "text", the value in UTF-8 (code page 437 from 0x80
// up); "hex", every byte, when the text could not show one (a control
// byte, 0x7F, 0xFF); or, hidden, "text" as stars and "hidden": true.
std::string JsonValue(std::string_view bytes, bool hidden);
// "name" and "line" (its FILE.N) of a line, for the object of a field.
std::string JsonNameMembers(const std::string& name, const std::string& lineName);
// Each item on a line of its own, between [ and ].
std::string JsonArray(const std::vector<std::string>& items);
// The same of each item as toJson writes it.
template <typename Item, typename ToJson>
std::string JsonArrayOf(const std::vector<Item>& items, ToJson toJson) {
  std::vector<std::string> texts;
  texts.reserve(items.size());
  for (const Item& item : items) texts.push_back(toJson(item));
  return JsonArray(texts);
}
