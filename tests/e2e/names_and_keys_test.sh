#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Names that cannot leave the folder or hide what they are, and keys that
# never put a byte into a line that breaks its file:
# - a KYT.CFG whose movement name is "../victim.txt" and a NUL: the start
#   says it is not found (escaped) and ends with 1; the file outside the
#   folder is never read nor cut to 9 lines;
# - a name with backspaces after a NUL: not found, shown escaped;
# - a control byte (Ctrl-B; Ctrl-A is Home there) typed into field B: the
#   menu shows the name escaped, the save stops before any file and asks;
#   mended, it saves;
# - Left typed after a movement name ("NEWMOVS", "KYT.SPL"): no byte of it
#   is stored, the file of that name is written and KYT.SPL stays whole;
# - Ctrl-Z typed into field A and into a relog line: not stored, and the
#   next start reads every line. (Ctrl-Z is the suspend key; no shell with
#   job control runs the pane, so the stop is dropped and the program goes
#   on at once, tests/e2e/suspend_test.sh has one.)
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/editors_lib.sh"

crlf() { printf '%s\r\n' "$@"; }
line_of() { sed -n "$2p" "$WORK/$1" | tr -d '\r'; }
lines_in() { grep -c $'\r$' "$WORK/$1"; }
# at_startup: waits for the start to end one way or the other; prints
# "stopped" (exit code in .rc) or "running" (the start-up pause).
at_startup() {
  e2e_wait_until 5 bash -c "test -s '$WORK/.rc' || tmux -L $E2E_SOCKET capture-pane -p | grep -qF '[Hit Enter]'"
  if [ -s "$WORK/.rc" ]; then echo stopped; else echo running; fi
}
# A KYT.CFG of the samples with line 2 given as raw bytes.
cfg_with_name() {
  { sed -n 1p "$SOURCE_DIR/examples/KYT.CFG"; printf '%b\r\n' "$1"; sed -n '3,$p' "$SOURCE_DIR/examples/KYT.CFG"; } >"$WORK/KYT.CFG"
}

# ---- "../victim.txt" and a NUL ------------------------------------------------
e2e_fresh_folder
victim="$E2E_DIR/victim.txt"
seq 1 20 | sed 's/$/\r/' >"$victim"
victim_before=$(md5sum <"$victim")
cfg_with_name '../victim.txt\0'
e2e_start
state=$(at_startup)
if [ "$state" = running ]; then  # as on main: the victim is loaded, then cut
  e2e_keys Enter; e2e_wait_for "Your Option:"; e2e_keys 1; edit_field a "Zed"; e2e_keys q
  e2e_wait_for "ON EXIT"; e2e_keys 0
fi
check_eq "victim: the start stops" "stopped" "$state"
check_eq "victim: exit code 1" "1" "$(e2e_wait_exit)"
check_eq "victim: the message, escaped" '../victim.txt\x00.MOV not found!' "$(e2e_row 4)"
check_eq "victim: the file outside the folder is untouched" "$victim_before" "$(md5sum <"$victim")"

# ---- backspaces after a NUL -----------------------------------------------------
e2e_fresh_folder
cfg_with_name 'DUNGEON\0\b\b\b\b\b\b\b\bFAKE'
e2e_start
check_eq "backspaces: the start stops" "stopped" "$(at_startup)"
check_eq "backspaces: exit code 1" "1" "$(e2e_wait_exit)"
check_eq "backspaces: the message shows every byte" \
  'DUNGEON\x00\x08\x08\x08\x08\x08\x08\x08\x08FAKE.MOV not found!' "$(e2e_row 4)"

# ---- a control byte typed into field B ---------------------------------------------
e2e_fresh_folder
before=$(cd "$WORK" && cat ./* | md5sum)
open_main_menu || exit 1
e2e_keys 1
e2e_wait_for "[B]" || exit 1
e2e_keys b
e2e_wait_for "New Line (or hit ENTER to keep):" || exit 1
e2e_type CA; e2e_keys C-b; e2e_type VE; e2e_keys Enter
wait_gone "New Line (or hit ENTER to keep):" || exit 1
e2e_keys q
check "control byte: the menu shows the name escaped" wait_row 8 '(2) Edit Movements          (CA\x02VE.MOV)'
e2e_keys 0
check "control byte: the save stops and asks" wait_row 21 'Not saved: CA\x02VE.mov'
check "control byte: error 3" wait_row 22 "DOS error 3 (path not found). No file was changed."
check_eq "control byte: no file was written" "$before" "$(cd "$WORK" && cat ./* | md5sum)"
e2e_keys m
e2e_wait_for "ON EXIT" || exit 1
e2e_keys 1
e2e_wait_for "[B]" || exit 1
edit_field b CAVE || exit 1
e2e_keys q
e2e_wait_for "ON EXIT" || exit 1
e2e_keys 0
check_eq "control byte mended: saved, exit 0" "0" "$(e2e_wait_exit)"
check_eq "control byte mended: line 2 of KYT.CFG" "CAVE" "$(line_of KYT.CFG 2)"
check_eq "control byte mended: CAVE.mov has 9 lines" "9" "$(lines_in CAVE.mov)"

# ---- Left after a movement name ------------------------------------------------------
for name in NEWMOVS KYT.SPL; do
  e2e_fresh_folder
  spl_before=$(md5sum <"$WORK/KYT.SPL")
  open_main_menu || exit 1
  e2e_keys 1
  e2e_wait_for "[B]" || exit 1
  e2e_keys b
  e2e_wait_for "New Line (or hit ENTER to keep):" || exit 1
  e2e_type "$name"; e2e_keys Left; e2e_keys Enter
  wait_gone "New Line (or hit ENTER to keep):" || exit 1
  e2e_keys q
  padded=$(printf '%-8s' "$name")
  check "Left after $name: the menu shows the name alone" \
    wait_row 8 "(2) Edit Movements          (${padded}.MOV)"
  e2e_keys 0
  check_eq "Left after $name: saved, exit 0" "0" "$(e2e_wait_exit)"
  check_eq "Left after $name: line 2 of KYT.CFG is the name, byte for byte" \
    "$(printf '%s\r\n' "$name" | od -An -tx1)" "$(sed -n 2p "$WORK/KYT.CFG" | od -An -tx1)"
  check_eq "Left after $name: $name.mov has 9 lines" "9" "$(lines_in "$name.mov")"
  check_eq "Left after $name: KYT.SPL is untouched" "$spl_before" "$(md5sum <"$WORK/KYT.SPL")"
  check "Left after $name: no file of the bare name" test ! -e "$WORK/NEWMOVS"
done

# ---- Ctrl-Z in field A and in a relog line ---------------------------------------
e2e_fresh_folder
relog_rest=$(sed -n '2,$p' "$WORK/RELOG.KYT" | md5sum)
open_main_menu || exit 1
e2e_keys 1
e2e_wait_for "[A]" || exit 1
e2e_keys a
e2e_wait_for "New Line (or hit ENTER to keep):" || exit 1
e2e_type Zed; e2e_keys C-z; e2e_type Tester; e2e_keys Enter
check "Ctrl-Z: field A shows the value without it" e2e_wait_for "ZedTester" 3
e2e_keys q
e2e_wait_for "Your Option:" || exit 1
e2e_keys 5
e2e_wait_for "Relog Sequence Item #" || exit 1
e2e_keys 1
e2e_wait_for "New Line (or hit ENTER to keep):" || exit 1
e2e_type go; e2e_keys C-z; e2e_type north; e2e_keys Enter
wait_gone "New Line (or hit ENTER to keep):" || exit 1
e2e_keys q
e2e_wait_for "ON EXIT" || exit 1
e2e_keys 0
check_eq "Ctrl-Z: saved, exit 0" "0" "$(e2e_wait_exit)"
check_eq "Ctrl-Z: no Ctrl-Z in any file" "" "$(cd "$WORK" && grep -l $'\x1a' KYT.CFG RELOG.KYT)"
check_eq "Ctrl-Z: line 1 of KYT.CFG" "ZedTester" "$(line_of KYT.CFG 1)"
check_eq "Ctrl-Z: line 1 of RELOG.KYT" "gonorth" "$(line_of RELOG.KYT 1)"
check_eq "Ctrl-Z: the other 49 relog lines stay" "$relog_rest" "$(sed -n '2,$p' "$WORK/RELOG.KYT" | md5sum)"
e2e_start
check_eq "Ctrl-Z: the next start reads the files" "running" "$(at_startup)"
e2e_keys Enter
e2e_wait_for "Your Option:" || exit 1
e2e_keys 5
check "Ctrl-Z: the relog line reads back whole" e2e_wait_for "gonorth" 3

e2e_finish
