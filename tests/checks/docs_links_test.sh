#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every link of README.md and the docs/ pages to a file of the tree (a page,
# a picture, the manual page) names a file that is there, so that the
# README's map of where each fact lives stays true as pages move. A copy
# with one planted broken link must fail.
set -u
cd "${SOURCE_DIR:?}"

# broken_links FILE...: each "FILE: TARGET" whose relative target is missing.
broken_links() {
  local file target
  for file in "$@"; do
    grep -oE '\]\([^)#[:space:]]+' "$file" | sed 's/^](//' | while IFS= read -r target; do
      case $target in *://* | mailto:*) continue ;; esac
      [ -e "$(dirname "$file")/$target" ] || echo "$file: $target"
    done
  done
}

failures=0
pages=(README.md docs/*.md)
broken=$(broken_links "${pages[@]}")
if [ -z "$broken" ]; then echo "ok   every link of README.md and docs/ names a file (${#pages[@]} pages)"
else echo "FAIL links to no file:"; echo "$broken"; failures=1; fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp -r docs man CHANGELOG "$scratch/"
sed '0,/(docs\/scripting.md)/s||(docs/scripts.md)|' README.md >"$scratch/README.md"
planted=$(cd "$scratch" && broken_links README.md docs/*.md)
[ "$planted" = "README.md: docs/scripts.md" ] ||
  { echo "FAIL the planted broken link was not found alone: [$planted]"; failures=1; }

[ $failures = 0 ] || exit 1
echo "the links of README.md and docs/ hold"
