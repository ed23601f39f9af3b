#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real binary from start to end: the start-up screen cell by cell, the
# quit keys that write nothing, a change that saves all five files, and the
# save toggle that discards it.
source "$(dirname "$0")/lib.sh"

movement_name() { head -n 2 "$WORK/KYT.CFG" | tail -n 1 | tr -d '\r'; }
five_files() { (cd "$WORK" && cat KYT.CFG KYT.SPL KYT.PVP "$(movement_name).MOV" RELOG.KYT | md5sum); }

e2e_fresh_folder
e2e_start
e2e_wait_for "[Hit Enter]" || exit 1
check_eq "title at column 20 of row 1" "Kytheran #063 Configurator" "$(e2e_text_at 20 1 26)"
check_eq "Preparing Files... on row 3" "                               Preparing Files..." "$(e2e_row 3)"
check_eq "Success! at column 35 of row 10" "Success!" "$(e2e_text_at 35 10 8)"
check_eq "[Hit Enter] at columns 34-44 of row 13" "[Hit Enter]" "$(e2e_text_at 34 13 11)"
check_eq "status line on row 25" \
  "  Visit the KYT homepage at www.example.org/kyt for information and updates!" "$(e2e_row 25)"
e2e_keys Enter
e2e_wait_for "Your Option:" || exit 1
check_eq "main menu title" "                               Main Menu" "$(e2e_row 3)"
e2e_keys 0
check_eq "quit at once ends with 0" "0" "$(e2e_wait_exit)"
check "the farewell stays readable" e2e_wait_for "Thanks for using KYT! Good Luck!" 2

for key in 0 q Q Escape; do
  e2e_fresh_folder
  before=$(five_files)
  e2e_start
  e2e_wait_for "[Hit Enter]" || exit 1
  e2e_keys Enter
  e2e_wait_for "Your Option:" || exit 1
  e2e_keys "$key"
  check_eq "quit with $key: exit 0" "0" "$(e2e_wait_exit)"
  check_eq "quit with $key: no file written" "$before" "$(five_files)"
  check "quit with $key: no 'Changes saved.'" bash -c "! tmux -L $E2E_SOCKET capture-pane -p | grep -q 'Changes saved.'"
done

# A change through the main configuration editor: all five files rewritten,
# only the changed line differs.
e2e_fresh_folder
cp "$WORK/KYT.CFG" "$E2E_DIR/cfg-before"
rest_before=$(cd "$WORK" && cat KYT.SPL KYT.PVP "$(movement_name).MOV" RELOG.KYT | md5sum)
e2e_start
e2e_change_full_name "Zed Tester"
e2e_keys 0
check_eq "quit after a change: exit 0" "0" "$(e2e_wait_exit)"
check "Changes saved. is shown" e2e_wait_for "Changes saved." 2
check_eq "line 1 of KYT.CFG is the new value" "Zed Tester" "$(head -n 1 "$WORK/KYT.CFG" | tr -d '\r')"
check_eq "the other 27 lines of KYT.CFG are as they were" \
  "$(tail -n +2 "$E2E_DIR/cfg-before" | md5sum)" "$(tail -n +2 "$WORK/KYT.CFG" | md5sum)"
check_eq "the other four files hold the same bytes" "$rest_before" \
  "$(cd "$WORK" && cat KYT.SPL KYT.PVP "$(movement_name).MOV" RELOG.KYT | md5sum)"

# The same change with saving toggled off: DISCARD, nothing written.
e2e_fresh_folder
before=$(five_files)
e2e_start
e2e_change_full_name "Zed Tester"
e2e_keys 6
check "option 6 shows DISCARD" e2e_wait_for "DISCARD" 3
e2e_keys 0
check_eq "quit on DISCARD: exit 0" "0" "$(e2e_wait_exit)"
check_eq "quit on DISCARD: no file written" "$before" "$(five_files)"

e2e_finish
