#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The manual page renders without a single warning from groff or mandoc, is
# filled in with the version the program reports, and names every quit key
# of the main menu. Checks the page of the build tree, as it is installed.
set -u
page="${BUILD_DIR:?}/man/kytcfg.1"
[ -f "$page" ] || { echo "FAIL no manual page at $page (is cmake/packaging.cmake included?)"; exit 1; }

have_groff=0; have_mandoc=0
command -v groff >/dev/null && have_groff=1
command -v mandoc >/dev/null && have_mandoc=1
if [ $have_groff = 0 ] && [ $have_mandoc = 0 ]; then
  echo "SKIP: neither groff nor mandoc is installed (apt-get install groff-base mandoc)"
  exit 77
fi

failures=0
fail() { echo "FAIL $1"; failures=$((failures + 1)); }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

if [ $have_groff = 1 ]; then
  # -ww turns on every warning; -z drops the output, so only warnings show.
  LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z "$page" 2>"$scratch/groff.err"
  if [ -s "$scratch/groff.err" ]; then fail "groff warns:"; cat "$scratch/groff.err"; else echo "ok   groff -man -Tutf8 -ww: no warnings"; fi
  LC_ALL=C.UTF-8 groff -man -Tutf8 -P-cbou "$page" 2>/dev/null >"$scratch/page.txt"
else
  echo "skip groff (not installed)"
fi
if [ $have_mandoc = 1 ]; then
  mandoc -Tlint -W all "$page" >"$scratch/mandoc.err" 2>&1
  if [ -s "$scratch/mandoc.err" ]; then fail "mandoc -Tlint reports:"; cat "$scratch/mandoc.err"; else echo "ok   mandoc -Tlint: clean"; fi
  [ -s "$scratch/page.txt" ] || mandoc -Tutf8 "$page" | col -b >"$scratch/page.txt"
else
  echo "skip mandoc (not installed)"
fi

if grep -q '@[A-Z_]*@' "$page"; then fail "placeholders left in the page: $(grep -o '@[A-Z_]*@' "$page" | sort -u | tr '\n' ' ')"; fi
if [ -n "${KYTCFG:-}" ] && [ -x "$KYTCFG" ]; then
  version=$("$KYTCFG" --version | sed 's/^kytcfg //')
  if grep -q "^\.TH KYTCFG 1 [^ ]* \"kytcfg $version\"" "$page"; then echo "ok   the title line carries version $version"
  else fail "the title line does not carry version $version: $(grep '^\.TH' "$page")"; fi
fi

# What a reader looks up most: each screen's section and the exit codes.
for heading in "Main menu" "Main configuration editor" "Movement editor" "Timed spell editor" \
  "PvP editor" "Relog sequence editor" "Troubleshooting screen" "Field line editor" \
  "TIME LIMITS" "EXIT STATUS" "FILES" "EXAMPLES" "COMMAND-LINE USE" "ENVIRONMENT" "SEE ALSO" \
  "BUGS"; do
  grep -q "^ *$heading" "$scratch/page.txt" || fail "the rendered page has no '$heading' section"
done

# Each field name of KYT.CFG, the movement file's first line and the PvP
# lines, as --list prints them, stands in the key lists (the repeated ones
# are given as ranges, spells.1.mana to spells.5.mana); a page with one
# planted omission must fail, so that a broken check cannot pass.
# missing_names PAGE: prints each name the page lacks.
missing_names() {
  local text name
  text=$(sed -n '/^\.SH KEYS/,/^\.SH [^K]/p' "$1" | sed 's/\\-/-/g')
  for name in $("$KYTCFG" --list -C "$SOURCE_DIR/examples" | cut -f1 |
    grep -E '^(config\.|movement\.movements|pvp\.)' | grep -vE '\.[0-9]+$'); do
    grep -qF -- "$name" <<<"$text" || echo "$name"
  done
}
if [ -n "${KYTCFG:-}" ] && [ -x "$KYTCFG" ] && [ -n "${SOURCE_DIR:-}" ]; then
  missing=$(missing_names "$page")
  if [ -z "$missing" ]; then echo "ok   the key lists name every field as --list does"
  else fail "the key lists lack the names: $(echo $missing)"; fi
  sed 's/^\.BR config\.handle )$/.BR config.nick )/' "$page" >"$scratch/planted.1"
  [ -n "$(missing_names "$scratch/planted.1")" ] || fail "the name check passed a page without config.handle"
fi

if [ $failures -ne 0 ]; then echo "$failures check(s) failed"; exit 1; fi
echo "manual page is clean"
