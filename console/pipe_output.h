// SPDX-License-Identifier: MIT
#pragma once
// Colour text with pipe codes: "|" and one code byte set the colours, break
// the line or show a bar. Everything the program shows goes through here.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/short_text.h"

using PipeText = ShortText;

void WritePipe(const PipeText& text);

// A pipe text fixed at compile time. The codes below join with literals and
// with each other (White + "Quit" + NewLine), so a text names its colours
// and no hex escape can swallow the letter after it. Joins made at compile
// time keep every byte, NULs included; becoming a PipeText keeps 255.
template <size_t N>
struct PipeLiteral {
  char bytes[N + 1] = {};  // the text, then a NUL

  constexpr PipeLiteral() = default;
  constexpr PipeLiteral(const char (&text)[N + 1]) {  // NOLINT(google-explicit-constructor)
    for (size_t i = 0; i < N; ++i) bytes[i] = text[i];
  }
  constexpr std::string_view View() const { return {bytes, N}; }
  operator PipeText() const { return View(); }  // NOLINT(google-explicit-constructor)
};
template <size_t N>
PipeLiteral(const char (&)[N]) -> PipeLiteral<N - 1>;

template <size_t A, size_t B>
constexpr PipeLiteral<A + B> operator+(const PipeLiteral<A>& a, const PipeLiteral<B>& b) {
  PipeLiteral<A + B> joined;
  for (size_t i = 0; i < A; ++i) joined.bytes[i] = a.bytes[i];
  for (size_t i = 0; i < B; ++i) joined.bytes[A + i] = b.bytes[i];
  return joined;
}
template <size_t A, size_t B>
constexpr PipeLiteral<A + B - 1> operator+(const PipeLiteral<A>& a, const char (&b)[B]) {
  return a + PipeLiteral<B - 1>(b);
}
template <size_t A, size_t B>
constexpr PipeLiteral<A - 1 + B> operator+(const char (&a)[A], const PipeLiteral<B>& b) {
  return PipeLiteral<A - 1>(a) + b;
}

// The foreground colours, one spelling each.
inline constexpr PipeLiteral Black = "|\x00";
inline constexpr PipeLiteral Blue = "|\x01";
inline constexpr PipeLiteral Green = "|\x02";
inline constexpr PipeLiteral Cyan = "|\x03";
inline constexpr PipeLiteral Red = "|\x04";
inline constexpr PipeLiteral Magenta = "|\x05";
inline constexpr PipeLiteral Brown = "|\x06";
inline constexpr PipeLiteral LightGray = "|\x07";
inline constexpr PipeLiteral DarkGray = "|\x08";
inline constexpr PipeLiteral LightBlue = "|\x09";
inline constexpr PipeLiteral LightGreen = "|\x0a";
inline constexpr PipeLiteral LightCyan = "|\x0b";
inline constexpr PipeLiteral LightRed = "|\x0c";
inline constexpr PipeLiteral LightMagenta = "|\x0d";
inline constexpr PipeLiteral Yellow = "|\x0e";
inline constexpr PipeLiteral White = "|\x0f";
// A carriage return and a line feed.
inline constexpr PipeLiteral NewLine = "|e";
// One bar on the screen; a bar alone would start a code.
inline constexpr PipeLiteral ShownBar = "|c";

// The cursor shape as HideCursor found it; 0, 0 until the first HideCursor.
extern uint8_t SavedCursorShape[2];  // start line, end line
void HideCursor();
void ShowCursor();
