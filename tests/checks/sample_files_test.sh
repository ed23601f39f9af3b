#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The shipped samples in examples/ load as the script's files and show
# whole: each text file has exactly its number of CR LF lines of printable
# ASCII, every value is shorter than its column (a value as long as its
# column is cut), and the help record fills every slot a screen shows.
set -u
cd "${SOURCE_DIR:?}/examples" || exit 1
failures=0
fail() { echo "FAIL $1"; failures=$((failures + 1)); }

movement="$(sed -n 2p KYT.CFG | tr -d '\r').MOV"
check_eq() { if [ "$2" = "$3" ]; then echo "ok   $1"; else fail "$1"; echo "     expected: [$2]"; echo "     actual:   [$3]"; fi; }
check_eq "examples/ holds the six files and nothing else" \
  "$(printf '%s\n' DUNGEON.MOV KYT.CFG KYT.HLP KYT.PVP KYT.SPL RELOG.KYT)" "$(ls -A | LC_ALL=C sort)"
check_eq "KYT.CFG line 2 names the movement file" "DUNGEON.MOV" "$movement"

# check_lines FILE COUNT: exactly COUNT lines, each ending in CR LF, with
# no other CR or LF and nothing after the last line end.
check_lines() {
  local file="$1" count="$2" crs lfs crlf last
  crs=$(tr -cd '\r' <"$file" | wc -c)
  lfs=$(tr -cd '\n' <"$file" | wc -c)
  crlf=$(grep -c $'\r$' "$file")
  last=$(tail -c 2 "$file" | od -An -tx1 | tr -d ' ')
  check_eq "$file: $count lines, each ending in CR LF" "$count $count $count 0d0a" "$crs $lfs $crlf $last"
  local odd
  odd=$(tr -d '\r' <"$file" | LC_ALL=C grep -n '[^ -~]' | head -n 3)
  check_eq "$file: printable ASCII only" "" "$odd"
}
check_lines KYT.CFG 28
check_lines KYT.SPL 15
check_lines KYT.PVP 2
check_lines "$movement" 9
check_lines RELOG.KYT 50

# fits FILE LINE WIDTH [SUFFIX]: the line, with SUFFIX as its column shows
# it, is shorter than WIDTH and holds no bar (a bar would act as a colour
# code on the screen).
fits() {
  local value
  value="$(sed -n "${2}p" "$1" | tr -d '\r')${4:-}"
  [ ${#value} -lt "$3" ] || fail "$1 line $2: '$value' is ${#value} long; its column shows $(($3 - 1)) whole"
  case "$value" in *"|"*) fail "$1 line $2: '$value' holds a bar" ;; esac
}
# The column widths of KYT.CFG's 28 fields, in line order; lines 2 and 27
# show with ".MOV".
config_widths=(22 21 17 26 25 26 25 28 26 20 22 20 21 23 20 21 23 19 21 25 20 23 16 23 15 20 18 18)
for n in $(seq 28); do
  suffix=""
  if [ "$n" = 2 ] || [ "$n" = 27 ]; then suffix=".MOV"; fi
  fits KYT.CFG "$n" "${config_widths[n - 1]}" "$suffix"
done
for n in $(seq 15); do fits KYT.SPL "$n" 5; done
for n in 1 2; do fits KYT.PVP "$n" 66; done
for n in $(seq 9); do fits "$movement" "$n" 64; done
for n in $(seq 25); do
  fits RELOG.KYT $((2 * n - 1)) 69
  fits RELOG.KYT $((2 * n)) 70
done
echo "checked every value against its column"
[ -n "$(sed -n 1p RELOG.KYT | tr -d '\r')" ] || fail "RELOG.KYT item 1 is empty"
[ -n "$(sed -n 2p "$movement" | tr -d '\r')" ] || fail "$movement line 2 is empty"

# The help record: slot bytes as decimal numbers.
slot() { od -An -v -tu1 -j "$1" -N "$2" KYT.HLP | tr "\n" " "; }
check_eq "KYT.HLP is one record of 5600 bytes" "5600" "$(wc -c <KYT.HLP)"
for k in $(seq 50); do
  read -r -a b <<<"$(slot $(((k - 1) * 80)) 80)"
  length=${b[0]}
  if [ "$k" -le 44 ] && [ "$length" = 0 ]; then fail "help line $k is shown by a field but empty"; fi
  if [ "$k" -gt 44 ] && [ "$length" != 0 ]; then fail "help line $k is shown by no screen but not empty"; fi
  # A bar in a help line starts a colour code here and never shows.
  for ((i = 1; i <= length; i++)); do
    if [ "${b[i]}" = 124 ] && { [ $i = "$length" ] || [ "${b[i + 1]}" -ge 32 ]; }; then
      fail "help line $k: the bar at byte $i is not followed by a colour code"
    fi
  done
done
echo "ok   help lines 1-44 filled, 45-50 empty, bars only as colour codes"
for kind in 0 1; do
  for k in $(seq 20); do
    read -r -a b <<<"$(slot $((4000 + kind * 800 + (k - 1) * 40)) 40)"
    name=$([ $kind = 0 ] && echo problem || echo solution)
    [ "${b[0]}" -ge 1 ] && [ "${b[0]}" -le 37 ] || fail "$name $k is ${b[0]} long; 1 to 37 show whole"
    for ((i = 1; i <= b[0]; i++)); do
      [ "${b[i]}" -ge 32 ] && [ "${b[i]}" -le 126 ] && [ "${b[i]}" != 124 ] ||
        { fail "$name $k: byte $i (${b[i]}) is not a plain character"; break; }
    done
  done
done
echo "ok   troubleshooting texts: 20 pairs of 1 to 37 plain characters"

if [ $failures -ne 0 ]; then echo "$failures check(s) failed"; exit 1; fi
echo "the samples are sound"
