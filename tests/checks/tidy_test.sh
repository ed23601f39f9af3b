#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The program's own code (app, console, platform, terminal, tools) is clean under
# .clang-tidy, every warning an error.
set -u
cd "${SOURCE_DIR:?}"
command -v clang-tidy >/dev/null || { echo "SKIP: clang-tidy is not installed"; exit 77; }
[ -f "${BUILD_DIR:?}/compile_commands.json" ] || { echo "SKIP: no compile_commands.json in $BUILD_DIR"; exit 77; }
mapfile -t files < <(git ls-files 'app/*.cpp' 'console/*.cpp' 'platform/*.cpp' 'terminal/*.cpp' 'tools/*.cpp' 2>/dev/null ||
  find app console platform terminal tools -name '*.cpp')
report=$(printf '%s\n' "${files[@]}" |
  xargs -P "$(nproc)" -n 4 clang-tidy -p "$BUILD_DIR" --quiet --warnings-as-errors='*' 2>/dev/null |
  grep -E '(warning|error):' | sort -u)
if [ -n "$report" ]; then
  echo "$report"
  exit 1
fi
echo "${#files[@]} files clean"
