#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every C++ file of the project is laid out as .clang-format says.
set -u
cd "${SOURCE_DIR:?}"
command -v clang-format >/dev/null || { echo "SKIP: clang-format is not installed"; exit 77; }
mapfile -t files < <(git ls-files '*.cpp' '*.h' 2>/dev/null || find app console platform terminal tools tests bench fuzz -name '*.cpp' -o -name '*.h')
if ! clang-format --dry-run --Werror "${files[@]}"; then
  echo "Not formatted: run clang-format -i on the files above."
  exit 1
fi
echo "${#files[@]} files formatted"
