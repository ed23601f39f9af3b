#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The shipped samples in examples/ load as the script's files and show
# whole: each text file has exactly its number of CR LF lines of printable
# ASCII, every value is shorter than its column (a value as long as its
# column is cut), and the help record fills every slot a screen shows. The
# files, their line counts, the columns and the help slots are the
# configurator's own tables, as build/script_tables prints them.
set -u
tables="${BUILD_DIR:?}/script_tables"
[ -x "$tables" ] || { echo "FAIL $tables is not built"; exit 1; }
facts="$("$tables")" || { echo "FAIL $tables failed"; exit 1; }
cd "${SOURCE_DIR:?}/examples" || exit 1
failures=0
fail() { echo "FAIL $1"; failures=$((failures + 1)); }
check_eq() { if [ "$2" = "$3" ]; then echo "ok   $1"; else fail "$1"; echo "     expected: [$2]"; echo "     actual:   [$3]"; fi; }
# fact WORD: the lines of the tables that start with WORD, without it.
fact() { grep "^$1 " <<<"$facts" | cut -d' ' -f2-; }

# The disk name of each file of the set by its id; the movement file's base
# name is a line of KYT.CFG.
declare -A name count
read -r name_line extension <<<"$(fact movement-name)"
while read -r id file lines _; do
  name[$id]=$file
  count[$id]=$lines
done <<<"$(fact file)"
name[movements]="$(sed -n "${name_line}p" "${name[config]}" | tr -d '\r')$extension"
read -r help_file help_size <<<"$(fact help-record)"

check_eq "examples/ holds the six files and nothing else" \
  "$(printf '%s\n' "${name[@]}" "$help_file" | LC_ALL=C sort)" "$(ls -A | LC_ALL=C sort)"
check_eq "${name[config]} line $name_line names the movement file" "DUNGEON.MOV" "${name[movements]}"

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
for id in "${!name[@]}"; do check_lines "${name[$id]}" "${count[$id]}"; done

# fits FILE LINE WIDTH [SUFFIX]: the line, with SUFFIX as its column shows
# it, is shorter than WIDTH and holds no bar (a bar would act as a colour
# code on the screen).
fits() {
  local value
  value="$(sed -n "${2}p" "$1" | tr -d '\r')${4:-}"
  [ ${#value} -lt "$3" ] || fail "$1 line $2: '$value' is ${#value} long; its column shows $(($3 - 1)) whole"
  case "$value" in *"|"*) fail "$1 line $2: '$value' holds a bar" ;; esac
}
fields=0
while read -r id line width suffix; do
  fits "${name[$id]}" "$line" "$width" "$suffix"
  fields=$((fields + 1))
done <<<"$(fact field)"
[ "$fields" -gt 0 ] || fail "the tables list no field"
echo "checked every value against its column ($fields fields)"
[ -n "$(sed -n 1p "${name[relog]}" | tr -d '\r')" ] || fail "${name[relog]} item 1 is empty"
[ -n "$(sed -n 2p "${name[movements]}" | tr -d '\r')" ] || fail "${name[movements]} line 2 is empty"

# The help record: slot bytes as decimal numbers.
slot() { od -An -v -tu1 -j "$1" -N "$2" "$help_file" | tr "\n" " "; }
check_eq "$help_file is one record of $help_size bytes" "$help_size" "$(wc -c <"$help_file")"
declare -A used
for k in $(fact help-used); do used[$k]=1; done
read -r _ help_count help_offset help_slot <<<"$(fact help-slots | grep '^help ')"
for k in $(seq "$help_count"); do
  read -r -a b <<<"$(slot $((help_offset + (k - 1) * help_slot)) "$help_slot")"
  length=${b[0]}
  if [ -n "${used[$k]:-}" ] && [ "$length" = 0 ]; then fail "help line $k is shown by a field but empty"; fi
  if [ -z "${used[$k]:-}" ] && [ "$length" != 0 ]; then fail "help line $k is shown by no screen but not empty"; fi
  # A bar in a help line starts a colour code here and never shows.
  for ((i = 1; i <= length; i++)); do
    if [ "${b[i]}" = 124 ] && { [ $i = "$length" ] || [ "${b[i + 1]}" -ge 32 ]; }; then
      fail "help line $k: the bar at byte $i is not followed by a colour code"
    fi
  done
done
echo "ok   help lines filled exactly where a field shows them (${#used[@]} of $help_count), bars only as colour codes"
pairs=0
while read -r kind kind_count kind_offset kind_slot; do
  [ "$kind" = help ] && continue
  for k in $(seq "$kind_count"); do
    read -r -a b <<<"$(slot $((kind_offset + (k - 1) * kind_slot)) "$kind_slot")"
    # The troubleshooting screen shows each text in 38 cells.
    [ "${b[0]}" -ge 1 ] && [ "${b[0]}" -le 37 ] || fail "$kind $k is ${b[0]} long; 1 to 37 show whole"
    for ((i = 1; i <= b[0]; i++)); do
      [ "${b[i]}" -ge 32 ] && [ "${b[i]}" -le 126 ] && [ "${b[i]}" != 124 ] ||
        { fail "$kind $k: byte $i (${b[i]}) is not a plain character"; break; }
    done
  done
  pairs=$kind_count
done <<<"$(fact help-slots)"
echo "ok   troubleshooting texts: $pairs pairs of 1 to 37 plain characters"

if [ $failures -ne 0 ]; then echo "$failures check(s) failed"; exit 1; fi
echo "the samples are sound"
