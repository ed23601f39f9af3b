#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every tracked source file names its licence in an SPDX line: C++ files
# "// SPDX-License-Identifier: MIT" on their first line, shell scripts,
# CMake files and the Makefile "# SPDX-License-Identifier: MIT" on their
# first line, or the second after a "#!" line.
#
#   tests/checks/spdx_test.sh          lists each file without it; fails if any
#   tests/checks/spdx_test.sh --fix    adds the line where it is missing
set -u
root="${SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}"
fix=0
[ "${1:-}" = --fix ] && fix=1
git -C "$root" rev-parse --git-dir >/dev/null 2>&1 || { echo "SKIP: $root is not a git checkout"; exit 77; }

# spdx_line FILE: the line FILE must carry.
spdx_line() {
  case "$1" in
    *.cpp | *.h) echo "// SPDX-License-Identifier: MIT" ;;
    *) echo "# SPDX-License-Identifier: MIT" ;;
  esac
}

# has_line FILE LINE: LINE is the first line, or the second after "#!".
has_line() {
  local first second
  { IFS= read -r first; IFS= read -r second; } <"$1"
  [ "$first" = "$2" ] || { [[ "$first" == '#!'* ]] && [ "$second" = "$2" ]; }
}

# add_line FILE LINE: puts LINE first, or after the "#!" line.
add_line() {
  local first tmp="$1.spdx-tmp"
  IFS= read -r first <"$1"
  if [[ "$first" == '#!'* ]]; then
    { printf '%s\n%s\n' "$first" "$2"; tail -n +2 "$1"; } >"$tmp"
  else
    { printf '%s\n' "$2"; cat "$1"; } >"$tmp"
  fi
  cat "$tmp" >"$1" && rm -f "$tmp"  # cat keeps the file's mode
}

missing=0
while IFS= read -r -d '' file; do
  path="$root/$file"
  [ -f "$path" ] || continue
  line=$(spdx_line "$file")
  has_line "$path" "$line" && continue
  if [ $fix = 1 ]; then
    add_line "$path" "$line"
    echo "added: $file"
  else
    echo "FAIL no '$line' in $file"
    missing=$((missing + 1))
  fi
done < <(git -C "$root" ls-files -z -- '*.cpp' '*.h' '*.sh' 'CMakeLists.txt' '*/CMakeLists.txt' '*.cmake' \
  'Makefile' '*/Makefile')

if [ $missing -ne 0 ]; then
  echo "$missing file(s) without their SPDX line; add them with: tests/checks/spdx_test.sh --fix"
  exit 1
fi
echo "every source file carries its SPDX line"
