#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The screens of the shipped sample set through the real binary, as
# `make demo` shows them: each editor and the troubleshooting screen opened
# from the menu, checked by its rows and left, and nothing written. Then keys
# without a character, which arrive through the terminal as 0 and a scan code.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/editors_lib.sh"

# line_of FILE N: line N of a script file in $WORK, without its CR.
line_of() { sed -n "${2}p" "$WORK/$1" | tr -d '\r'; }
stars() { printf '%*s' "$1" '' | tr ' ' '*'; }
# help_text OFFSET: the length-prefixed text at OFFSET of KYT.HLP in $WORK
# (problem k at 4000 + 40 (k - 1), solution k 800 bytes further).
help_text() {
  local length
  length=$(od -An -tu1 -j "$1" -N 1 "$WORK/KYT.HLP" | tr -d ' ')
  dd if="$WORK/KYT.HLP" bs=1 skip=$(($1 + 1)) count="$length" status=none
}

# screen_case MENU ROW TEXT [ROW TEXT ...]: menu option MENU shows each TEXT
# on its ROW.
screen_case() {
  local menu="$1"
  shift
  e2e_keys "$menu"
  check "option $menu: its screen comes up" e2e_wait_for "$2" 3 || return 1
  while [ $# -ge 2 ]; do
    check_eq "option $menu: row $1" "$2" "$(e2e_row "$1")"
    shift 2
  done
}

# back_to_menu KEY WHAT: KEY leaves the screen for the main menu.
back_to_menu() {
  e2e_keys "$1"
  check "$2: $1 goes back to the main menu" wait_row 3 "$(pad 31 '')Main Menu"
}

# --- Every screen of the demo, nothing changed ---------------------------------
e2e_fresh_folder
expect_copy
movement_file="$(line_of KYT.CFG 2).MOV"
password=$(line_of KYT.CFG 6)
open_main_menu || exit 1
screen_case 1 \
  3 "[A] Full Name: $(pad 22 "$(line_of KYT.CFG 1)")  [B] Movement File: $(pad 21 "$movement_file")" \
  5 "[E] Handle: $(pad 25 "$(line_of KYT.CFG 5)")  [F] Password: $(pad 26 "$(stars ${#password})")" \
  19 "[3] Lap Time Goal: $(pad 18 "$(line_of KYT.CFG 28)")" \
  20 "[Q] Quit" 22 "Your Option:"
back_to_menu q "main configuration"
screen_case 2 \
  3 "[1] Movements: $(pad 64 "$(line_of "$movement_file" 1)")" \
  11 "[H] \"H\" Line : $(pad 64 "$(line_of "$movement_file" 9)")" \
  13 "[Q] Quit" 15 "Your Option:"
back_to_menu q movements
screen_case 3 \
  3 "[1] Spell 1: $(pad 5 "$(line_of KYT.SPL 1)")  [A] Mana : $(pad 5 "$(line_of KYT.SPL 11)")  [T] Timer: $(pad 5 "$(line_of KYT.SPL 6)")" \
  7 "[5] Spell 5: $(pad 5 "$(line_of KYT.SPL 5)")  [E] Mana : $(pad 5 "$(line_of KYT.SPL 15)")  [X] Timer: $(pad 5 "$(line_of KYT.SPL 10)")" \
  9 "[Q] Quit" 11 "Your Option:"
back_to_menu q "timed spells"
screen_case 4 \
  3 "[1] Players: $(pad 66 "$(line_of KYT.PVP 1)")" \
  4 "[2] Mobiles: $(pad 66 "$(line_of KYT.PVP 2)")" \
  6 "[Q] Quit" 8 "Your Option:"
back_to_menu 0 PvP
screen_case 5 \
  3 "    Relog Sequence Item #1" \
  4 "[1] When: $(pad 69 "$(line_of RELOG.KYT 1)")" \
  5 "[2] Put: $(pad 70 "$(line_of RELOG.KYT 2)")" \
  7 "[-] Scroll backward" 8 "[+] Scroll forward" 10 "[Q] Quit" 12 "Your Option:"
back_to_menu q relog
screen_case 7 \
  3 "$(pad 31 '')Problem │ Solution" \
  4 "$(pad 38 "$(help_text 4000)") │ $(pad 38 "$(help_text 4800)")" \
  23 "$(pad 38 "$(help_text 4760)") │ $(pad 38 "$(help_text 5560)")" \
  24 "$(pad 33 '')[Hit Enter]"
separators=""
for row in $(seq 3 23); do separators="$separators$(cells 40 "$row" 1)"; done
check_eq "option 7: the line stands in column 40 of rows 3 to 23" \
  "$(printf '│%.0s' $(seq 3 23))" "$separators"
back_to_menu Enter troubleshooting
check_eq "no change: option 6 is blank" "(6) Save Changes            (            )" "$(e2e_row 14)"
e2e_keys 0
check_eq "no change: exit code 0" "0" "$(e2e_wait_exit)"
check "no change: the farewell is shown" e2e_wait_for "Thanks for using KYT! Good Luck!" 2
check "no change: no Changes saved." wait_gone "Changes saved." 1
check "no change: the folder is as it was" same_folder "$EXPECTED"

# --- Keys without a character -------------------------------------------------
# In the main configuration editor Up (scan code 72) opens field H, F7 (65)
# field A, Page Down (81) leaves; in the relog editor F3 (61) pages forward.
e2e_fresh_folder
expect_copy
expect_previous_set
set_line "$EXPECTED/KYT.CFG" 8 "77"
set_line "$EXPECTED/KYT.CFG" 1 "Ann Other"
set_line "$EXPECTED/RELOG.KYT" 3 "Login name:"
open_main_menu || exit 1
e2e_keys 1
e2e_wait_for "[A] Full Name:" || exit 1
e2e_keys Up
e2e_wait_for "New Line (or hit ENTER to keep):" || exit 1
check_eq "Up opens field H" "Old Line: $(pad 69 "$(line_of KYT.CFG 8)")" "$(e2e_row 21)"
e2e_type "77"
e2e_keys Enter
wait_gone "New Line (or hit ENTER to keep):" || exit 1
e2e_keys F7
e2e_wait_for "New Line (or hit ENTER to keep):" || exit 1
check_eq "F7 opens field A" "Old Line: $(pad 69 "$(line_of KYT.CFG 1)")" "$(e2e_row 21)"
e2e_type "Ann Other"
e2e_keys Enter
wait_gone "New Line (or hit ENTER to keep):" || exit 1
e2e_keys NPage
check "Page Down leaves the main configuration editor" wait_row 3 "$(pad 31 '')Main Menu"
e2e_keys 5
e2e_wait_for "Relog Sequence Item #1" || exit 1
e2e_keys F3
check "F3 pages the relog editor to item 2" wait_row 3 "    Relog Sequence Item #2"
edit_field 1 "Login name:" || exit 1
check_eq "item 2 shows the new When line" "[1] When: $(pad 69 "Login name:")" "$(e2e_row 4)"
e2e_keys F3
check "F3 pages on to item 3" wait_row 3 "    Relog Sequence Item #3"
e2e_keys NPage
check "Page Down leaves the relog editor" wait_row 3 "$(pad 31 '')Main Menu"
quit_saving "keys without a character"
check "KYT.CFG lines 1 and 8 and RELOG.KYT line 3 changed, nothing else" same_folder "$EXPECTED"

e2e_finish
