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

// A pipe text written piece by piece as it is made, with no joined copy:
// the pieces between StartPipeText and EndPipeText show exactly what
// WritePipe shows of their join. A bar that ends one piece takes the next
// piece's first byte as its code byte, bytes past the 255th are dropped as
// a join drops them, and a bar in the last place of the whole text is shown
// after the rest. One text at a time.
void StartPipeText();
void WritePipePiece(std::string_view piece);
inline void WritePipePiece(const ShortText& piece) { WritePipePiece(piece.View()); }
inline void WritePipePiece(uint8_t byte) {
  WritePipePiece(std::string_view(reinterpret_cast<const char*>(&byte), 1));
}
// count copies of byte, as a piece of them would be.
void WritePipeRepeat(uint8_t byte, int count);
void EndPipeText();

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

template <size_t N>
void WritePipePiece(const PipeLiteral<N>& piece) {
  WritePipePiece(piece.View());
}
template <size_t N>
void WritePipePiece(const char (&piece)[N]) {
  WritePipePiece(std::string_view(piece, N - 1));
}
template <size_t N>
void WritePipe(const PipeLiteral<N>& text) {
  StartPipeText();
  WritePipePiece(text.View());
  EndPipeText();
}
// A run of one byte as a piece: Spaces(31).
struct ByteRun {
  uint8_t byte;
  int count;
};
constexpr ByteRun Spaces(int count) { return {' ', count}; }
inline void WritePipePiece(const ByteRun& run) { WritePipeRepeat(run.byte, run.count); }

// The pieces as one pipe text: WritePipeJoined(White, "Quit", NewLine).
template <typename... Pieces>
void WritePipeJoined(const Pieces&... pieces) {
  StartPipeText();
  (WritePipePiece(pieces), ...);
  EndPipeText();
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
