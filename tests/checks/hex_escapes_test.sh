#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A C++ hex escape takes every hex digit that follows: "\x0fA" is the one
# byte 0xFA, not 0x0F and "A". Every code byte in our texts is two digits,
# so three hex digits in a row after \x are always a mistake (comments may
# show one on purpose).
set -u
cd "${SOURCE_DIR:?}"
hits=$(grep -rnE '\\x[0-9A-Fa-f]{3}' --include='*.cpp' --include='*.h' app console platform terminal tools bench tests 2>/dev/null |
  grep -vE '^[^:]+:[0-9]+:[[:space:]]*//')
if [ -n "$hits" ]; then
  echo "Hex escapes that swallow the next character (name the colour: LightCyan + \"E...\"):"
  echo "$hits"
  exit 1
fi
echo "no run-on hex escapes"
