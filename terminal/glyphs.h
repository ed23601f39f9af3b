// SPDX-License-Identifier: MIT
#pragma once
// The PC character set on a Unicode terminal: every byte of the screen model
// has one glyph, and a typed Unicode character that the PC character set has
// comes back as its byte. Pure tables, no terminal types.
#include <cstdint>
#include <string>

// Code page 437 as the PC shows it: 0x01-0x1F and 0x7F are the PC's picture
// glyphs (the controls are never sent raw), 0x00 and 0xFF show as a blank.
// Every entry lies in the Basic Multilingual Plane and is one column wide.
extern const char16_t Cp437Glyphs[256];

inline char32_t GlyphOf(uint8_t byte) { return Cp437Glyphs[byte]; }

// The byte a typed character stands for, or -1 when it has none. Only the
// upper half (0x80-0xFF) is looked up: a picture glyph of the lower half
// would arrive as a control code (the note U+266A as Enter, the arrow
// U+2190 as Esc), which no key of the PC keyboard types. A no-break space
// is 0xFF.
int Cp437ByteOf(char32_t codePoint);

// Writes codePoint as UTF-8 into out; returns the number of bytes (1-4), or
// 0 for a value that is not a Unicode scalar.
int EncodeUtf8(char32_t codePoint, char out[4]);

// Appends the glyph of a byte of the screen model as the terminal takes it
// (UTF-8). Every glyph the presenter sends goes out through here.
void AppendGlyph(std::string& out, uint8_t byte);
// The number of bytes AppendGlyph appends for a byte.
int GlyphLength(uint8_t byte);
