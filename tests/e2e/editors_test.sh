#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Each editor through the real binary: a field changed there is in its file
# after quitting, byte for byte, and nothing else in the folder changed; a
# single space clears a field; a value of 79 characters is stored whole and
# an 80th character is ignored.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/editors_lib.sh"

# edit_case MENU READY NAV KEY FILE LINE TYPED LEAVE [STORED]: opens editor
# MENU, sends the keys NAV, waits for READY, types TYPED into the field of
# KEY, leaves with LEAVE and quits; line LINE of FILE must then hold STORED
# (default TYPED) and every other byte of the folder be as it was.
edit_case() {
  local menu="$1" ready="$2" nav="$3" key="$4" file="$5" line="$6" typed="$7" leave="$8"
  local stored="${9-$7}" what="menu $1, key $4 -> $5 line $6"
  e2e_fresh_folder
  expect_copy
  expect_previous_set
  set_line "$EXPECTED/$file" "$line" "$stored"
  open_main_menu || { give_up "$what: the main menu comes up"; return 1; }
  # shellcheck disable=SC2086  # NAV is a list of key names
  e2e_keys "$menu" $nav
  e2e_wait_for "$ready" || { give_up "$what: the editor comes up"; return 1; }
  edit_field "$key" "$typed" || { give_up "$what: the field is edited"; return 1; }
  e2e_keys "$leave"
  check "$what: $leave leaves to the main menu" e2e_wait_for "Main Menu" 3
  quit_saving "$what"
  check "$what: only that line changed, in all five files" same_folder "$EXPECTED"
}

#         menu ready                     nav    key file        line typed             leave
edit_case 1    "[A] Full Name:"          ""     d   KYT.CFG     4    "NORTHGATE BBS"   q
edit_case 2    '[G] "G" Line :'          ""     G   DUNGEON.MOV 2    "s,s,w,n"         Q
edit_case 3    "[A] Mana :"              ""     A   KYT.SPL     11   "14"              Escape
edit_case 3    "[T] Timer:"              ""     t   KYT.SPL     6    "95"              NPage
edit_case 4    "[2] Mobiles:"            ""     2   KYT.PVP     2    "ogre,hill giant" 0
edit_case 5    "Relog Sequence Item #3"  "+ +"  1   RELOG.KYT   5    "Your password:"  0
edit_case 5    "Relog Sequence Item #3"  "+ ="  2   RELOG.KYT   6    "hunter2^M"       Escape
# A single space clears a field; two spaces are two spaces.
edit_case 1    "[K] Mana Rest:"          ""     k   KYT.CFG     11   " "               q      ""
edit_case 2    '[H] "H" Line :'          ""     h   DUNGEON.MOV 9    " "               q      ""
edit_case 1    "[W] Bail String:"        ""     W   KYT.CFG     22   "  "              q

# 80 characters typed into field E: the first 79 are echoed and stored, the
# 80th is neither; the Old Line then shows 68 of them and the cut marker.
long79="handle-$(seq -s '' 10 45)"  # 7 + 36 two-digit numbers
e2e_fresh_folder
expect_copy
expect_previous_set
set_line "$EXPECTED/KYT.CFG" 5 "$long79"
open_main_menu || exit 1
e2e_keys 1
e2e_wait_for "[E] Handle:" || exit 1
e2e_keys E
e2e_wait_for "New Line (or hit ENTER to keep):" || exit 1
e2e_type "${long79}Z"
check "79 characters echoed on row 24, the 80th not" wait_row 24 "$long79"
e2e_keys Enter
wait_gone "New Line (or hit ENTER to keep):" || exit 1
check_eq "field E shows 24 characters and the cut marker" \
  "[E] Handle: ${long79:0:24}►" "$(cells 1 5 37)"
e2e_keys e
e2e_wait_for "New Line (or hit ENTER to keep):" || exit 1
check_eq "the Old Line shows 68 characters and the cut marker" \
  "Old Line: ${long79:0:68}►" "$(e2e_row 21)"
e2e_keys Enter
wait_gone "New Line (or hit ENTER to keep):" || exit 1
e2e_keys q
quit_saving "79 characters"
check "79 characters: KYT.CFG line 5 holds them all, nothing else changed" same_folder "$EXPECTED"

e2e_finish
