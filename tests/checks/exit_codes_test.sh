#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The exit codes docs/exit-codes.md and the manual page list are those `kytcfg --help`
# prints from the program's table: each code with its meaning, in both, and
# no code --help does not know. Each comparison is also run on a copy with
# one planted difference, which must be caught, so that a parser that reads
# nothing cannot pass.
set -u
: "${KYTCFG:?}" "${SOURCE_DIR:?}" "${BUILD_DIR:?}"
page="$BUILD_DIR/man/kytcfg.1"

# Each listing is "code<TAB>text", one line per code.
# --help: the lines "  255  Ctrl-C or SIGINT; nothing is saved".
help_codes() { "$KYTCFG" --help | sed -nE 's/^ *([0-9]+)  (.+)$/\1\t\2/p'; }

# docs/exit-codes.md: the rows "| 255 | ... |" of its tables.
page_codes() { sed -nE 's/^\| *([0-9]+) *\| *(.*[^ ]) *\|$/\1\t\2/p' "$1"; }

# The manual page as a reader sees it: the EXIT STATUS section rendered with
# a line length that wraps nothing, so each entry is one line.
man_codes() {
  LC_ALL=C groff -man -Tascii -rLL=2000n -P-cbou "$1" 2>/dev/null |
    sed -n '/^EXIT STATUS/,/^[A-Z]/p' | sed -nE 's/^ {7}([0-9]+) +(.+)$/\1\t\2/p'
}

expected=$(help_codes)
[ -n "$expected" ] || { echo "FAIL --help lists no exit codes"; exit 1; }

# agrees WHAT LISTING: prints every difference from --help; status 1 if any.
agrees() {
  local what=$1 listing=$2 bad=0 code meaning
  while IFS=$'\t' read -r code meaning; do
    awk -F'\t' -v code="$code" '$1 == code { print $2 }' <<<"$listing" | grep -qiF -- "$meaning" ||
      { echo "$what: no entry $code \"$meaning\""; bad=1; }
  done <<<"$expected"
  while IFS=$'\t' read -r code meaning; do
    [ -z "$code" ] && continue
    awk -F'\t' -v code="$code" '$1 == code { found = 1 } END { exit !found }' <<<"$expected" ||
      { echo "$what: $code is not an exit code of --help ($meaning)"; bad=1; }
  done <<<"$listing"
  local want have
  want=$(wc -l <<<"$expected") have=$(grep -c . <<<"$listing")
  [ "$want" = "$have" ] || { echo "$what: $have entries, --help has $want"; bad=1; }
  return $bad
}

failures=0
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

docs="$SOURCE_DIR/docs/exit-codes.md"
if agrees docs/exit-codes.md "$(page_codes "$docs")"; then echo "ok   docs/exit-codes.md lists the exit codes of --help"
else failures=$((failures + 1)); fi
grep -v '^| 143 |' "$docs" >"$scratch/exit-codes.md"
if agrees planted "$(page_codes "$scratch/exit-codes.md")" >/dev/null; then
  echo "FAIL the check passed a docs/exit-codes.md without 143"; failures=$((failures + 1))
fi

if command -v groff >/dev/null; then
  if agrees "manual page" "$(man_codes "$page")"; then echo "ok   the manual page lists the exit codes of --help"
  else failures=$((failures + 1)); fi
  sed 's/^\.B 129$/.B 128/' "$page" >"$scratch/kytcfg.1"
  if agrees planted "$(man_codes "$scratch/kytcfg.1")" >/dev/null; then
    echo "FAIL the check passed a manual page with 128 for 129"; failures=$((failures + 1))
  fi
elif [ $failures = 0 ]; then
  echo "SKIP: groff is not installed (apt-get install groff-base); docs/exit-codes.md agrees"
  exit 77
fi

if [ $failures -ne 0 ]; then echo "$failures check(s) failed"; exit 1; fi
echo "docs/exit-codes.md and the manual page list the exit codes of --help"
