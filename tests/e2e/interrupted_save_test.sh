#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A save killed between two renames (SIGKILL while the third rename is held
# up under strace) leaves a mixed set and its leftovers; the next
# start puts it right before it reads anything: all five new, nothing of
# the dead save left, the start-up screen as always, and stderr saying what
# was repaired.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/robustness.sh"

line_of() { sed -n "$2p" "$WORK/$1" | tr -d '\r'; }
leftovers() { (cd "$WORK" && ls -A | grep -E '~kytcfg-|^\.kytcfg-'); }

e2e_fresh_folder
renames="$E2E_DIR/renames.log"
E2E_WRAP=$(held_at_rename 2 "$renames")
e2e_start
make_change || exit 1  # line 1 of KYT.CFG, the first file of the save
e2e_keys 5             # and line 1 of RELOG.KYT, the last
e2e_wait_for "Relog Sequence Item #" || exit 1
e2e_keys 1
e2e_wait_for "New Line (or hit ENTER to keep):" || exit 1
e2e_type "north gate"
e2e_keys Enter
e2e_wait_for "north gate" || exit 1
e2e_keys q
e2e_wait_for "ON EXIT" || exit 1
pid=$(program_pid) || exit 1
e2e_keys 0
check "the save reaches its third rename" e2e_wait_until 10 rename_held 2 "$renames"
kill_held "$pid"
check "the program is gone" wait_gone "$pid" 2
check_eq "killed: KYT.CFG is new" "Zed Tester" "$(line_of KYT.CFG 1)"
check "killed: RELOG.KYT is still old" test "$(line_of RELOG.KYT 1)" != "north gate"
check "killed: temporaries, old files and the journal are left" test -n "$(leftovers)"

E2E_WRAP=""
E2E_STDERR="$E2E_DIR/next-start.err"
e2e_start
check "next start: Preparing Files... as always" e2e_wait_for "Preparing Files..." 5
check "next start: Success!" e2e_wait_for "Success!" 5
check_eq "next start: the start-up screen's row 3" "                               Preparing Files..." "$(e2e_row 3)"
check_eq "next start: stderr says what was repaired" \
  "kytcfg: finished the interrupted save of process $pid: KYT.CFG, KYT.SPL, KYT.PVP, DUNGEON.MOV, RELOG.KYT new" \
  "$(cat "$E2E_STDERR")"
check_eq "next start: KYT.CFG new" "Zed Tester" "$(line_of KYT.CFG 1)"
check_eq "next start: RELOG.KYT new" "north gate" "$(line_of RELOG.KYT 1)"
check_eq "next start: nothing of the dead save left" "" "$(leftovers)"
check_eq "next start: each file has its lines" "28 15 2 9 50" \
  "$(cd "$WORK" && for f in KYT.CFG KYT.SPL KYT.PVP DUNGEON.MOV RELOG.KYT; do grep -c $'\r$' "$f"; done | xargs)"
e2e_keys Enter
e2e_wait_for "Your Option:" || exit 1
e2e_keys 0
check_eq "next start: quits with 0" "0" "$(e2e_wait_exit)"

e2e_finish
