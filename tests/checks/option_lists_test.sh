#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The options `kytcfg --help`, the manual page and README with its docs/
# pages list are those of the program's one option table, as
# build/script_tables prints it: --help's option list and the manual page's
# OPTIONS each hold every option with its argument and no other; the usage
# lines and the SYNOPSIS name every option but --; README and docs/ mention
# every option, and no option of kytcfg's that the table lacks (the
# performance page, which quotes other programs' options, aside). Each
# comparison also runs on a copy with one planted difference, which must
# be caught, so that a parser that reads nothing cannot pass.
set -u
: "${KYTCFG:?}" "${SOURCE_DIR:?}" "${BUILD_DIR:?}"
page="$BUILD_DIR/man/kytcfg.1"
command -v groff >/dev/null || { echo "SKIP: groff is not installed (apt-get install groff-base)"; exit 77; }

# The listings are "SPELLING<TAB>ARGUMENT" (argument in lower case, "-" for
# none), one a line, sorted; the name lists are one spelling a line.
table_pairs() {
  "$BUILD_DIR/script_tables" | awk '$1 == "option" {
    arg = $4 == "-" ? "-" : tolower($4)
    if ($2 != "-") print $2 "\t" arg
    if ($3 != "-") print $3 "\t" arg }' | sort
}
table_names() { table_pairs | cut -f1; }

# pairs_of_tags: from lines "-h, --help", "-C DIR", "dir, -C dir", "--list Text":
# each spelling with the argument after it. A tag ends at the first word
# that is neither an option nor an argument (a lower-case word).
pairs_of_tags() {
  awk '{
    n = split($0, word, " "); last = ""
    for (i = 1; i <= n; i++) {
      w = word[i]; sub(/,$/, "", w)
      if (w ~ /^--?[A-Za-z-]*$/) { if (last != "") print last "\t-"; last = w }
      else if (w ~ /^[A-Za-z][A-Za-z=.]*$/ && w == tolower(w) || w ~ /^[A-Z=.]+$/) {
        if (last != "") { print last "\t" tolower(w); last = "" } }
      else break
    }
    if (last != "") print last "\t-" }' | sort -u
}

# --help: the rows under "Options", up to the blank line; a name column too
# long stands alone on its row.
help_pairs() { sed -n '/^Options/,/^$/p' | sed -nE 's/^  ([^ ].*)$/\1/p' | sed -E 's/  .*//' | pairs_of_tags; }

render() { LC_ALL=C groff -man -Tascii -rLL=2000n -P-cbou "$1" 2>/dev/null; }
# The manual page's OPTIONS: the tag lines, indented by seven spaces.
man_pairs() { render "$1" | sed -n '/^OPTIONS/,/^[A-Z]/p' | sed -nE 's/^ {7}([^ ].*)$/\1/p' | pairs_of_tags; }

# The option spellings of usage lines or a SYNOPSIS.
names_in() { grep -oE -- '(^|[[ |])--?[A-Za-z][A-Za-z-]*' | sed -E 's/^[[ |]//' | sort -u; }
help_usage_names() { sed -n '/^Usage:/,/^$/p' | names_in; }
man_synopsis_names() { render "$1" | sed -n '/^SYNOPSIS/,/^[A-Z]/p' | sed 1d | names_in; }

# same WHAT EXPECTED ACTUAL: prints the lines only one side has; status 1 if any.
same() {
  local missing extra
  missing=$(comm -23 <(printf '%s\n' "$2" | grep .) <(printf '%s\n' "$3" | grep .))
  extra=$(comm -13 <(printf '%s\n' "$2" | grep .) <(printf '%s\n' "$3" | grep .))
  [ -z "$missing$extra" ] && return 0
  [ -n "$missing" ] && printf '%s lacks: %s\n' "$1" "$(tr '\n\t' '  ' <<<"$missing")"
  [ -n "$extra" ] && printf '%s has, the table not: %s\n' "$1" "$(tr '\n\t' '  ' <<<"$extra")"
  return 1
}

# The docs' side: each table option mentioned as a word in README.md or a
# docs/ page, and every long option there one of the table's.
docs_mentions() {  # docs_mentions FILE...: the table options each file set mentions
  local name
  while read -r name; do
    grep -qE -- "(^|[^-A-Za-z0-9])$name([^-A-Za-z0-9]|$)" "$@" && echo "$name"
  done <<<"$(table_names)"
  grep -ohE -- '(^|[^-A-Za-z0-9])--[a-z][a-z-]*' "$@" | sed 's/^[^-]*//' | sort -u |
    grep -vxFf <(table_names)
}

failures=0
fail() { echo "FAIL $1"; failures=$((failures + 1)); }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

table=$(table_pairs)
[ "$(grep -c . <<<"$table")" -ge 10 ] || { echo "FAIL the option table printed no options: $table"; exit 1; }
names=$(table_names)
names_but_end=$(grep -vx -- '--' <<<"$names")
help_text=$("$KYTCFG" --help)

# check WHAT EXPECTED LISTING PLANTED_LISTING
check() {
  if same "$1" "$2" "$3"; then echo "ok   $1 agrees with the option table"; else fail "$1"; fi
  same planted "$2" "$4" >/dev/null && fail "the check passed a planted difference in $1"
}

check "--help's option list" "$table" "$(help_pairs <<<"$help_text")" \
  "$(grep -v -- '--dry-run' <<<"$help_text" | help_pairs)"
check "--help's usage lines" "$names_but_end" "$(help_usage_names <<<"$help_text")" \
  "$(sed 's/ \[--no-mouse\]//' <<<"$help_text" | help_usage_names)"

sed 's/^\.B \\-\\-no\\-mouse$/.B \\-\\-no\\-mice/' "$page" >"$scratch/kytcfg.1"
check "the manual page's OPTIONS" "$table" "$(man_pairs "$page")" "$(man_pairs "$scratch/kytcfg.1")"
sed 's/^\.RB \[ \\-\\-no\\-mouse \]$//' "$page" >"$scratch/kytcfg.1"
check "the manual page's SYNOPSIS" "$names_but_end" "$(man_synopsis_names "$page")" \
  "$(man_synopsis_names "$scratch/kytcfg.1")"

docs=("$SOURCE_DIR/README.md")
for f in "$SOURCE_DIR"/docs/*.md; do [ "$(basename "$f")" = performance.md ] || docs+=("$f"); done
mkdir "$scratch/docs"
for f in "${docs[@]}"; do sed 's/--stdin/--from-stdin/g' "$f" >"$scratch/docs/$(basename "$f")"; done
check "README.md and docs/" "$names" "$(docs_mentions "${docs[@]}" | sort -u)" \
  "$(docs_mentions "$scratch"/docs/* | sort -u)"

if [ $failures -ne 0 ]; then echo "$failures check(s) failed"; exit 1; fi
echo "--help, the manual page and the docs list the options of the program's table"
