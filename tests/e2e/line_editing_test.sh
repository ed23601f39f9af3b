#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The New Line input edits as a terminal user expects: a typo mended with
# Left and Delete, a word put in front with Home and one letter taken off
# with Backspace at the end, saved byte for byte; a paste with line breaks
# into field A is one value and nothing else happens; a paste at the main
# menu or the start-up pause does nothing.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/robustness.sh"

# cfg_with_line1 VALUE: KYT.CFG as kept, with line 1 changed.
cfg_with_line1() {
  awk -v value="$1" 'BEGIN { RS = "\r\n"; ORS = "\r\n" } NR == 1 { $0 = value } { print }' \
    "$KEPT/KYT.CFG"
}
others_kept() {
  local name
  for name in KYT.SPL KYT.PVP DUNGEON.MOV RELOG.KYT KYT.HLP; do
    cmp -s "$KEPT/$name" "$WORK/$name" || { echo "     $name differs"; return 1; }
  done
}

# A typo mended: Left five times, Delete; Home, a word in front; End, a
# letter too many taken off with Backspace; Up and Down do nothing.
e2e_fresh_folder
keep_bytes
e2e_start
e2e_open_field_a || exit 1
e2e_type "Zed Tesster"
e2e_keys Left Left Left Left Left DC
check_eq "Left and Delete: row 24 shows the mended line" "Zed Tester" "$(e2e_row 24)"
check_eq "Left and Delete: the cursor after 'Te'" "6 23" "$(e2e_tmux display -p '#{cursor_x} #{cursor_y}')"
e2e_keys Home
e2e_type "Sir "
e2e_keys End
e2e_type "s"
e2e_keys BSpace
check_eq "Home, End and Backspace: row 24" "Sir Zed Tester" "$(e2e_row 24)"
e2e_keys Up Down Enter
check "the field shows the value" e2e_wait_for "Sir Zed Tester"
e2e_keys q
e2e_wait_for "ON EXIT" || exit 1
e2e_keys 0
check_eq "quit: exit 0" "0" "$(e2e_wait_exit)"
check_eq "KYT.CFG saved byte for byte" "$(cfg_with_line1 "Sir Zed Tester" | od -c)" "$(od -c <"$WORK/KYT.CFG")"
check "the other files as they were" others_kept

# A paste with line breaks into field A: one value, the input goes on.
e2e_fresh_folder
keep_bytes
e2e_start
e2e_open_field_a || exit 1
e2e_tmux set-buffer -- $'second line\nq0\n'
e2e_tmux paste-buffer -p
check "the paste shows on row 24" e2e_wait_for "second lineq0"
check_eq "the paste: row 24 is the line" "second lineq0" "$(e2e_row 24)"
check "the paste: still in the New Line input" e2e_screen_has "New Line (or hit ENTER to keep):"
check "the paste: still running" kill -0 "$(program_pid)"
e2e_keys Enter
check "Enter then takes the line" e2e_wait_for "[A] Full Name:          second lineq0"
e2e_keys q
e2e_wait_for "ON EXIT" || exit 1
e2e_keys 0
check_eq "paste: exit 0" "0" "$(e2e_wait_exit)"
check_eq "paste: KYT.CFG byte for byte" "$(cfg_with_line1 "second lineq0" | od -c)" "$(od -c <"$WORK/KYT.CFG")"
check "paste: the other files as they were" others_kept

# A paste at the start-up pause or the main menu goes nowhere.
e2e_fresh_folder
keep_bytes
e2e_start
e2e_wait_for "[Hit Enter]" || exit 1
startup=$(e2e_screen)
e2e_tmux set-buffer -- $'\n'
e2e_tmux paste-buffer -p
sleep 0.3
check_eq "a paste of a line break at the start-up pause: nothing" "$startup" "$(e2e_screen)"
e2e_keys Enter
e2e_wait_for "Your Option:" || exit 1
menu=$(e2e_screen)
e2e_tmux set-buffer -- $'1a\nnew\nq0\n'
e2e_tmux paste-buffer -p
sleep 0.3
check_eq "a paste at the main menu: the menu as it was" "$menu" "$(e2e_screen)"
check "a paste at the main menu: still running" kill -0 "$(program_pid)"
e2e_keys 0
check_eq "then 0 quits: exit 0" "0" "$(e2e_wait_exit)"
check "a paste at the main menu: no file changed" same_bytes

e2e_finish
