#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The help-file builder: the shipped KYT.HLP is exactly what the tool makes
# of help/kyt_help.txt, the record's byte layout, and every fault in a
# source rejected with its line, exit code 1 and nothing written.
set -u
tool="${BUILD_DIR:?}/make_help_file"
source_text="${SOURCE_DIR:?}/help/kyt_help.txt"
shipped="$SOURCE_DIR/examples/KYT.HLP"
[ -x "$tool" ] || { echo "FAIL the tool is not built: $tool"; exit 1; }

scratch=$(mktemp -d "$BUILD_DIR/help-file-test-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
failures=0
ok() { echo "ok   $1"; }
fail() { echo "FAIL $1"; failures=$((failures + 1)); }
check_eq() {  # check_eq DESCRIPTION EXPECTED ACTUAL
  if [ "$2" = "$3" ]; then ok "$1"; else
    fail "$1"; echo "     expected: [$2]"; echo "     actual:   [$3]"; fi
}
# bytes FILE OFFSET COUNT: the bytes as decimal numbers, one space apart.
bytes() { od -An -v -tu1 -j "$2" -N "$3" "$1" | tr -s ' \n' ' ' | sed 's/^ //; s/ $//'; }
zeros() { printf '0%.0s ' $(seq "$1") | sed 's/ $//'; }

# --- The shipped file is reproducible from its source ------------------------
"$tool" "$source_text" "$scratch/KYT.HLP" 2>"$scratch/err"
check_eq "the shipped source builds without a fault" "0 " "$? $(cat "$scratch/err")"
check_eq "the help file is one record of 5600 bytes" "5600" "$(wc -c <"$scratch/KYT.HLP")"
if cmp "$shipped" "$scratch/KYT.HLP"; then ok "examples/KYT.HLP is byte for byte the build of help/kyt_help.txt"
else fail "examples/KYT.HLP differs from the build of help/kyt_help.txt (rebuild and check it in)"; fi

# --- The byte layout of a small source ----------------------------------------
# good_source: every entry, with boundary texts where the layout is checked.
# help k stands on line k + 2, problem k on line 51 + 2k, solution k on 52 + 2k.
long79=$(printf 'y%.0s' $(seq 78))
good_source() {
  printf '# a comment\n\n'
  for k in $(seq 50); do
    case $k in
      1) printf 'help 1: \\x0bAB\r\n' ;;         # an escape, and a CR LF line end
      2) printf 'help 2:\n' ;;                  # empty, without the space
      50) printf 'help 50: \\x0b%s\n' "$long79" ;;  # 79 bytes, 82 characters of source
      *) printf 'help %d: help text %d\n' "$k" "$k" ;;
    esac
  done
  for k in $(seq 20); do
    if [ "$k" = 20 ]; then printf 'problem 20: %s\n' "$(printf 'p%.0s' $(seq 39))"
    else printf 'problem %d: problem %d\n' "$k" "$k"; fi
    if [ "$k" = 1 ]; then printf 'solution 1: a\\\\b  \n'
    else printf 'solution %d: solution %d\n' "$k" "$k"; fi
  done
}
good_source >"$scratch/good.txt"
"$tool" "$scratch/good.txt" "$scratch/good.hlp" 2>"$scratch/err"
check_eq "the small source builds without a fault" "0 " "$? $(cat "$scratch/err")"
check_eq "help 1: length 3, the byte 0x0B, A, B, then zero bytes" "3 11 65 66 $(zeros 76)" "$(bytes "$scratch/good.hlp" 0 80)"
check_eq "help 2: length 0, all zero bytes" "$(zeros 80)" "$(bytes "$scratch/good.hlp" 80 80)"
check_eq "help 3 at offset 160" "11 104 101 108 112 32 116 101 120 116 32 51 0" "$(bytes "$scratch/good.hlp" 160 13)"
check_eq "help 50: 79 bytes fill its slot, starting at 3920" "79 11 $(printf '121 %.0s' $(seq 78) | sed 's/ $//')" \
  "$(bytes "$scratch/good.hlp" 3920 80)"
check_eq "problem 1 at offset 4000" "9 112 114 111 98 108 101 109 32 49 0" "$(bytes "$scratch/good.hlp" 4000 11)"
check_eq "problem 20: 39 bytes fill its slot at 4760" "39 $(printf '112 %.0s' $(seq 39) | sed 's/ $//')" \
  "$(bytes "$scratch/good.hlp" 4760 40)"
check_eq "solution 1 at offset 4800: a, one backslash, b and the two spaces at its end" \
  "5 97 92 98 32 32 $(zeros 34)" "$(bytes "$scratch/good.hlp" 4800 40)"
check_eq "solution 20 ends the record at 5560" "11 115 111 108 117 116 105 111 110 32 50 48 $(zeros 28)" \
  "$(bytes "$scratch/good.hlp" 5560 40)"

# --- Faults: each one named with its line, exit code 1, nothing written -------
# reject DESCRIPTION SED-SCRIPT EXPECTED-LINE...: the good source edited by
# the sed script must be rejected with exactly these lines on stderr, the
# summary last, and an old output file left as it was.
reject() {
  local what="$1" edit="$2"; shift 2
  LC_ALL=C sed "$edit" "$scratch/good.txt" >"$scratch/bad.txt"
  echo "old" >"$scratch/bad.hlp"
  "$tool" "$scratch/bad.txt" "$scratch/bad.hlp" 2>"$scratch/err"
  local rc=$? expected
  expected=$(printf '%s\n' "${@/#/$scratch/bad.txt}" \
    "make_help_file: $# fault(s) in $scratch/bad.txt; $scratch/bad.hlp not written")
  check_eq "$what: exit code 1" "1" "$rc"
  check_eq "$what: the report" "$expected" "$(cat "$scratch/err")"
  check_eq "$what: the output file is untouched" "old" "$(cat "$scratch/bad.hlp")"
}
x80=$(printf 'x%.0s' $(seq 80))
x40=$(printf 'x%.0s' $(seq 40))
reject "a help line of 80 bytes" "s/^help 7: .*/help 7: $x80/" \
  ":9: help 7 is 80 bytes long; help lines hold at most 79"
reject "an escape counts one byte: 79 plus one" 's/^help 50: .*/&z/' \
  ":52: help 50 is 80 bytes long; help lines hold at most 79"
reject "a problem text of 40 bytes" "s/^problem 3: .*/problem 3: $x40/" \
  ":57: problem 3 is 40 bytes long; problem texts hold at most 39"
reject "a solution text of 40 bytes" "s/^solution 20: .*/solution 20: $x40/" \
  ":92: solution 20 is 40 bytes long; solution texts hold at most 39"
reject "a missing solution" '/^solution 20:/d' \
  ": solution 20 is missing"
reject "a missing help line" '/^help 45:/d' \
  ": help 45 is missing"
reject "a number typed twice: given again and missing" 's/^help 3:/help 2:/' \
  ":5: help 2 is given again (first on line 4)" ": help 3 is missing"
reject "a help line beyond 50" '$a help 51: extra' \
  ":93: there is no help 51; help lines are numbered 1 to 50"
reject "problem 0" '$a problem 0: extra' \
  ":93: there is no problem 0; problem texts are numbered 1 to 20"
reject "an unknown entry word" '$a hint 1: extra' \
  ":93: expected \"help N: text\", \"problem N: text\", \"solution N: text\" or a # comment"
reject "no space after the colon" 's/^help 4: /help 4:/' \
  ":6: expected \"help N: text\", \"problem N: text\", \"solution N: text\" or a # comment" ": help 4 is missing"
reject "an escape with one hex digit" 's/^help 5: .*/help 5: bad \\x0g/' \
  ":7: a backslash starts \\xNN (two hex digits) or \\\\"
reject "a lone backslash" 's/^help 5: .*/help 5: a\\b/' \
  ":7: a backslash starts \\xNN (two hex digits) or \\\\"
reject "a UTF-8 character" $'s/^help 6: .*/help 6: caf\xc3\xa9/' \
  ":8: byte 0xC3 is not printable ASCII; write it as \\xNN"
reject "a raw tab" $'s/^help 6: .*/help 6: a\tb/' \
  ":8: byte 0x09 is not printable ASCII; write it as \\xNN"

"$tool" 2>"$scratch/err"
check_eq "no arguments: exit code 2 and the usage" "2 usage: make_help_file SOURCE OUTPUT" "$? $(cat "$scratch/err")"
"$tool" "$scratch/none.txt" "$scratch/none.hlp" 2>"$scratch/err"
check_eq "a missing source: exit code 1, nothing written" "1 no" "$? $([ -e "$scratch/none.hlp" ] && echo yes || echo no)"
check_eq "a missing source: the report" \
  "$scratch/none.txt: cannot open: No such file or directory" "$(head -n 1 "$scratch/err")"

if [ $failures -ne 0 ]; then echo "$failures check(s) failed"; exit 1; fi
echo "all checks passed"
