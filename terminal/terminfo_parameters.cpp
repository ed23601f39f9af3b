// SPDX-License-Identifier: MIT
// Parameterised terminfo strings filled in: the stack machine of the
// %-codes of terminfo(5), with the readings the terminfo libraries give
// where the page leaves room (printf flags, termcap strings without %p).
// Only numbers are ever passed, so a %s shows an empty string.
#include <algorithm>
#include <charconv>
#include <cstdio>

#include "terminal/terminfo_entry.h"

namespace {

// %PA..%PZ keep their values from one expansion to the next, as terminfo
// defines them, until the next entry is read; %Pa..%Pz live for one
// expansion.
int staticVariables[26];

constexpr int StackDepth = 20;
// A width or precision beyond this makes the conversion a plain one.
constexpr int LargestWidth = 10000;

struct Machine {
  const std::string& format;
  std::string& out;
  int parameters[9] = {};
  int stack[StackDepth] = {};
  int depth = 0;
  int variables[26] = {};
  bool termcap = false;  // the stack was loaded with the parameters
  bool incremented = false;

  void Push(int value) {
    if (depth < StackDepth) stack[depth++] = value;
  }
  int Pop() { return depth > 0 ? stack[--depth] : 0; }
};

// The printf flags, width and precision after a %: conversion set to "%"
// and them, and the index of the code that follows them returned. A bare
// "%" is left as an empty conversion, since most codes have no flags and
// building the text is the most of filling in a string; a width or
// precision too large, or a second '.', leaves it empty too. Without a
// conversion to set, only the code's index is found.
size_t ParseFormat(const std::string& f, size_t at, std::string* conversion) {
  if (conversion != nullptr) conversion->clear();
  bool minusAllowed = false;
  bool dot = false;
  bool error = false;
  int value = 0;
  size_t i = at;
  for (; i < f.size(); ++i) {
    const char c = f[i];
    if (c == '.') {
      error |= dot;
      dot = true;
      value = 0;
    } else if (c == ':') {
      minusAllowed = true;
      continue;
    } else if (c >= '0' && c <= '9') {
      value = value * 10 + (c - '0');
      error |= value > LargestWidth;
      if (error) value = 0;
    } else if (c != '#' && c != ' ' && !(c == '-' && minusAllowed)) {
      break;
    }
    if (conversion == nullptr) continue;
    if (conversion->empty()) *conversion = '%';
    *conversion += c;
  }
  if (error && conversion != nullptr) conversion->clear();
  return i;
}

// The printf conversion of a code: its flags (ParseFormat) and the code.
std::string Conversion(const std::string& flags, char code) {
  std::string conversion = flags.empty() ? std::string("%") : flags;
  conversion += code;
  return conversion;
}

// A printf conversion of one value (a number, or the empty string %s
// shows), appended to out.
template <typename Value>
void AppendPrinted(std::string& out, const std::string& conversion, Value value) {
  char buffer[LargestWidth + 32];
  const int length = std::snprintf(buffer, sizeof buffer, conversion.c_str(), value);
  if (length > 0) out.append(buffer, static_cast<size_t>(length));
}

void AppendNumber(std::string& out, const std::string& flags, char code, int value) {
  // Most numbers are a plain %d: no printf for them.
  if (flags.empty() && code == 'd') {
    char digits[16];
    const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, static_cast<size_t>(end - digits));
    return;
  }
  AppendPrinted(out, Conversion(flags, code), value);
}

// From just past a %t or %e whose part is not taken, to just past the
// %e (when `toElse`) or %; that ends it at the same depth of %?.
size_t SkipPart(const std::string& format, size_t at, bool toElse) {
  int level = 0;
  while (at < format.size()) {
    if (format[at] != '%') {
      ++at;
      continue;
    }
    if (at + 1 >= format.size()) return format.size();
    const char code = format[at + 1];
    at += 2;
    if (code == '?') {
      ++level;
    } else if (code == ';') {
      if (level == 0) return at;
      --level;
    } else if (code == 'e' && toElse && level == 0) {
      return at;
    }
  }
  return at;
}

bool IsBinary(char code) {
  switch (code) {
    case '+':
    case '-':
    case '*':
    case '/':
    case 'm':
    case '&':
    case '|':
    case '^':
    case '=':
    case '>':
    case '<':
    case 'A':
    case 'O': return true;
    default: return false;
  }
}

bool IsPrinted(char code) {
  return code == 'd' || code == 'o' || code == 'x' || code == 'X' || code == 'c';
}

// What a look through a string finds before it is filled in: the
// highest parameter it names (%p1 to %p9), and for a termcap-style string,
// which names none, how many parameters it pops, counted as the terminfo
// libraries count them (at most two).
struct Analysis {
  int highest = 0;
  int pops = 0;
};

Analysis Analyse(const std::string& f) {
  Analysis result;
  int level = -1;
  int lastNamed = -1;
  const auto bump = [&] {
    if (level < 0 && result.pops < 2) ++result.pops;
  };
  for (size_t at = 0; at < f.size(); ++at) {
    if (f[at] != '%') continue;
    at = ParseFormat(f, at + 1, nullptr);
    if (at >= f.size()) break;
    const char code = f[at];
    if (IsPrinted(code)) {
      if (lastNamed <= 0) bump();
      --level;
      lastNamed = -1;
    } else if (code == 'l' || code == 's') {
      if (lastNamed > 0) --level;
      bump();
    } else if (code == 'p' && at + 1 < f.size()) {
      const int number = f[++at] - '0';
      if (number >= 0 && number <= 9) {
        ++level;
        lastNamed = number;
        if (number > result.highest) result.highest = number;
      }
    } else if (code == 'P') {
      ++at;
    } else if (code == 'g') {
      ++level;
      ++at;
    } else if (code == '\'') {
      ++level;
      at += 2;
      lastNamed = -1;
    } else if (code == '{') {
      ++level;
      while (at + 1 < f.size() && f[at + 1] >= '0' && f[at + 1] <= '9') ++at;
      ++at;  // the '}'
    } else if (IsBinary(code)) {
      bump();
      --level;
      lastNamed = -1;
    } else if (code == '!' || code == '~') {
      bump();
      lastNamed = -1;
    }
  }
  return result;
}

// Sums, differences and products wrap around, as a terminal library's
// C arithmetic does on every machine it runs on; no entry can make them
// overflow.
int Wrapped(unsigned value) { return static_cast<int>(value); }

int Arithmetic(char code, int x, int y) {
  const auto ux = static_cast<unsigned>(x);
  const auto uy = static_cast<unsigned>(y);
  switch (code) {
    case '+': return Wrapped(ux + uy);
    case '-': return Wrapped(ux - uy);
    case '*': return Wrapped(ux * uy);
    case '/':
      if (y == -1) return Wrapped(0U - ux);
      return y != 0 ? x / y : 0;
    case 'm': return y != 0 && y != -1 ? x % y : 0;
    case '&': return x & y;
    case '|': return x | y;
    case '^': return x ^ y;
    case '=': return x == y ? 1 : 0;
    case '>': return x > y ? 1 : 0;
    case '<': return x < y ? 1 : 0;
    case 'A': return x != 0 && y != 0 ? 1 : 0;
    default: return x != 0 || y != 0 ? 1 : 0;  // 'O'
  }
}

// The variable a letter names, or nullptr.
int* VariableOf(Machine& m, char letter) {
  if (letter >= 'a' && letter <= 'z') return &m.variables[letter - 'a'];
  if (letter >= 'A' && letter <= 'Z') return &staticVariables[letter - 'A'];
  return nullptr;
}

// %i adds one to the first two parameters, once; in a termcap string it
// adds it where they were loaded onto the stack.
void IncrementFirstTwo(Machine& m) {
  if (m.incremented) return;
  m.incremented = true;
  ++m.parameters[0];
  ++m.parameters[1];
  if (m.termcap) {
    m.stack[0] = m.parameters[0];
    m.stack[1] = m.parameters[1];
  }
}

// The code at `at` (past the % and any flags), flags its conversion's
// (ParseFormat); returns where the rest of the string begins.
size_t Step(Machine& m, size_t at, const std::string& flags) {
  const std::string& f = m.format;
  const char code = f[at];
  const char next = at + 1 < f.size() ? f[at + 1] : '\0';
  const size_t afterNext = at + 2 < f.size() ? at + 2 : f.size();
  switch (code) {
    case '%': m.out += '%'; break;
    case 'd':
    case 'o':
    case 'x':
    case 'X': AppendNumber(m.out, flags, code, m.Pop()); break;
    case 'c': {
      // A NUL cannot go out in a string; terminfo libraries send 0200.
      const int value = m.Pop();
      m.out += static_cast<char>(value == 0 ? 0200 : value);
      break;
    }
    case 's': {
      m.Pop();
      AppendPrinted(m.out, Conversion(flags, 's'), "");
      break;
    }
    case 'l':
      m.Pop();
      m.Push(0);
      break;
    case 'p':
      if (next >= '1' && next <= '9') m.Push(m.parameters[next - '1']);
      return afterNext;
    case 'P':
      if (int* variable = VariableOf(m, next)) *variable = m.Pop();
      return afterNext;
    case 'g':
      if (int* variable = VariableOf(m, next)) m.Push(*variable);
      return afterNext;
    case '\'':
      m.Push(static_cast<unsigned char>(next));
      return at + 3 < f.size() ? at + 3 : f.size();
    case '{': {
      unsigned value = 0;
      size_t i = at + 1;
      for (; i < f.size() && f[i] >= '0' && f[i] <= '9'; ++i)
        value = value * 10 + static_cast<unsigned>(f[i] - '0');
      m.Push(Wrapped(value));
      return i + 1 < f.size() ? i + 1 : f.size();  // past the '}'
    }
    case '!': m.Push(m.Pop() == 0 ? 1 : 0); break;
    case '~': m.Push(~m.Pop()); break;
    case 'i': IncrementFirstTwo(m); break;
    case 't': return m.Pop() != 0 ? at + 1 : SkipPart(f, at + 1, true);
    case 'e': return SkipPart(f, at + 1, false);
    default:
      if (IsBinary(code)) {
        const int y = m.Pop();
        const int x = m.Pop();
        m.Push(Arithmetic(code, x, y));
      }
      break;  // %? and %; do nothing; an unknown code is passed over
  }
  return at + 1;
}

}  // namespace

void ResetTerminfoStaticVariables() {
  std::fill(std::begin(staticVariables), std::end(staticVariables), 0);
}

std::string ExpandTerminfoParameters(const std::string& format, int first, int second) {
  std::string out;
  Machine m{format, out};
  m.parameters[0] = first;
  m.parameters[1] = second;
  // A termcap string pops its parameters in order, without naming them.
  const Analysis analysis = Analyse(format);
  if (analysis.highest == 0) {
    m.termcap = true;
    for (int i = analysis.pops - 1; i >= 0; --i) m.Push(m.parameters[i]);
  }
  std::string conversion;
  size_t at = 0;
  while (at < format.size()) {
    const size_t percent = format.find('%', at);
    const size_t literal = percent != std::string::npos ? percent : format.size();
    out.append(format, at, literal - at);
    if (literal >= format.size()) break;
    const size_t code = ParseFormat(format, literal + 1, &conversion);
    if (code >= format.size()) break;
    at = Step(m, code, conversion);
  }
  // A string goes out up to a NUL, as every terminal library sends it.
  const size_t nul = out.find('\0');
  if (nul != std::string::npos) out.resize(nul);
  return out;
}
