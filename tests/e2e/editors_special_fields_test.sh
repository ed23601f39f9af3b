#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The two fields of the main configuration editor that do more than hold a
# line, through the real binary: the password (F) never shows on screen, and
# a new movement file name (B) without a file empties the movement lines and
# is saved as a new file beside the old one.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/editors_lib.sh"

# --- The password ------------------------------------------------------------
password='vQ8|xk3Wj7z'  # the bar too is shown as a star, not as a pipe code
stars() { printf '%*s' "$1" '' | tr ' ' '*'; }

# no_password_shown WHEN: no three characters of the password in a row are
# anywhere on the screen.
no_password_shown() {
  local screen i
  screen=$(e2e_screen)
  for ((i = 0; i + 3 <= ${#password}; i++)); do
    if [[ $screen == *"${password:i:3}"* ]]; then
      echo "     \"${password:i:3}\" of the password is on the screen:"; echo "$screen"
      return 1
    fi
  done
}

e2e_fresh_folder
expect_copy
expect_previous_set
set_line "$EXPECTED/KYT.CFG" 6 "$password"
old_password=$(sed -n 6p "$WORK/KYT.CFG" | tr -d '\r')
old_length=${#old_password}
open_main_menu || exit 1
e2e_keys 1
e2e_wait_for "[F] Password:" || exit 1
e2e_keys f
e2e_wait_for "New Line (or hit ENTER to keep):" || exit 1
check_eq "the old password is shown as $old_length stars in the Old Line" \
  "Old Line: $(pad 69 "$(stars "$old_length")")" "$(e2e_row 21)"
# Typed two keys at a time; the echo row holds one star per key so far.
for ((from = 0; from < ${#password}; from += 2)); do
  chunk=${password:from:2}
  e2e_type "$chunk"
  typed=$((from + ${#chunk}))
  check "$typed characters typed: $typed stars on row 24" wait_row 24 "$(stars "$typed")"
  check "$typed characters typed: no password on screen" no_password_shown
done
e2e_keys Enter
wait_gone "New Line (or hit ENTER to keep):" || exit 1
check_eq "the password column shows ${#password} stars" \
  "  [F] Password: $(pad 26 "$(stars ${#password})")" "$(cells 38 5 42)"
check "the editor screen shows no password" no_password_shown
e2e_keys F
e2e_wait_for "New Line (or hit ENTER to keep):" || exit 1
check_eq "the Old Line shows the new password as ${#password} stars" \
  "Old Line: $(pad 69 "$(stars ${#password})")" "$(e2e_row 21)"
check "the Old Line screen shows no password" no_password_shown
e2e_keys Enter
wait_gone "New Line (or hit ENTER to keep):" || exit 1
e2e_keys q
e2e_wait_for "Main Menu" || exit 1
e2e_keys 1
e2e_wait_for "[F] Password:" || exit 1
check_eq "re-entered, the password column shows ${#password} stars" \
  "  [F] Password: $(pad 26 "$(stars ${#password})")" "$(cells 38 5 42)"
check "re-entered, the editor screen shows no password" no_password_shown
e2e_keys f
e2e_wait_for "New Line (or hit ENTER to keep):" || exit 1
check "re-entered, the Old Line shows no password" no_password_shown
e2e_keys Enter
wait_gone "New Line (or hit ENTER to keep):" || exit 1
e2e_keys q
quit_saving "password"
check "the farewell screen shows no password" no_password_shown
check "KYT.CFG line 6 holds the password as typed, nothing else changed" same_folder "$EXPECTED"

# --- A movement file name without a file --------------------------------------
e2e_fresh_folder
old_name=$(sed -n 2p "$WORK/KYT.CFG" | tr -d '\r')
[ -f "$WORK/$old_name.MOV" ] || { echo "FAIL the fixture has no $old_name.MOV"; exit 1; }
if [ -e "$WORK/CAVES.mov" ] || [ -e "$WORK/CAVES.MOV" ]; then echo "FAIL the fixture has a CAVES.MOV"; exit 1; fi
expect_copy
expect_previous_set CAVES.mov  # made by the save: no CAVES.mov.old
set_line "$EXPECTED/KYT.CFG" 2 "CAVES"
# Nine lines, all empty but line 3, which the movement editor fills below.
printf '\r\n\r\nx,y\r\n\r\n\r\n\r\n\r\n\r\n\r\n' >"$EXPECTED/CAVES.mov"
open_main_menu || exit 1
e2e_keys 1
e2e_wait_for "[B] Movement File:" || exit 1
edit_field b "CAVES" || exit 1
check_eq "field B shows the new name with .MOV" \
  "  [B] Movement File: $(pad 21 CAVES.MOV)" "$(cells 38 3 42)"
e2e_keys q
e2e_wait_for "Main Menu" || exit 1
check_eq "menu option 2 names the new file" \
  "(2) Edit Movements          (CAVES   .MOV)" "$(e2e_row 8)"
e2e_keys 2
e2e_wait_for "[Q] Quit" || exit 1
row=3
for label in "[1] Movements:" '[G] "G" Line :' '[S] "S" Line :' '[A] "A" Line :' \
  '[B] "B" Line :' '[C] "C" Line :' '[D] "D" Line :' '[E] "E" Line :' '[H] "H" Line :'; do
  check_eq "new name: movement row $row is an empty field" "$label" "$(e2e_row $row)"
  row=$((row + 1))
done
edit_field s "x,y" || exit 1
check_eq "the movement line typed shows on row 5" \
  "[S] \"S\" Line : $(pad 64 x,y)" "$(e2e_row 5)"
e2e_keys q
quit_saving "new movement file"
check "new movement file: KYT.CFG line 2 holds CAVES, CAVES.mov is written, $old_name.MOV is as it was" \
  same_folder "$EXPECTED"

e2e_finish
