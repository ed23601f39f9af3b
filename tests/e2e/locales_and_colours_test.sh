#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every terminal a user may have: under LC_ALL=C and a Latin-1 locale the
# output holds no byte 0x80-0xFF but the locale's own letters (none in C),
# the box lines are drawn through the alternate character set, and a
# Latin-1 letter typed as one byte is saved as code page 437's. Under
# NO_COLOR, --no-color and TERM=vt100 no colour parameter is ever sent
# (the screen after the end included) and the main menu's keys are bold;
# TERM=linux and TERM=xterm show 8 colours with the bright half bold.
source "$(dirname "$0")/lib.sh"

# The program's output, byte for byte as the pane received it.
record_output() { rm -f "$WORK/.out"; e2e_tmux pipe-pane -o "cat >> '$WORK/.out'"; }

e2e_latin1_locale || exit 1

# walk_and_type HEX ENV...: the start-up, the main menu, the
# troubleshooting screen (whose column of lines is box glyphs), a field typed
# with the bytes given in hex (tmux send-keys -H), and the quit that saves.
walk_and_type() {
  local hex=$1
  shift
  e2e_fresh_folder
  E2E_ENV="$*"
  e2e_start
  record_output
  e2e_wait_for "[Hit Enter]" || return 1
  e2e_keys Enter
  e2e_wait_for "Your Option:" || return 1
  e2e_keys 7
  e2e_wait_for "Solution" || return 1
  sleep 0.2
  TROUBLE_ROW=$(e2e_tmux capture-pane -p -e -S 4 -E 4)
  e2e_keys Enter
  e2e_wait_for "Your Option:" || return 1
  e2e_keys 1
  e2e_wait_for "[A]" || return 1
  e2e_keys a
  e2e_wait_for "New Line" || return 1
  e2e_tmux send-keys -H $hex
  e2e_keys Enter
  e2e_wait_for "Your Option:" || return 1
  e2e_keys q
  e2e_wait_for "ON EXIT" || return 1
  e2e_keys 0
  [ "$(e2e_wait_exit)" = 0 ] || return 1
  sleep 0.2
  E2E_ENV=""
}

# high_bytes FILE: each byte 0x80-0xFF of the output, in hex, once.
high_bytes() { od -An -v -tx1 "$1" | tr -s ' ' '\n' | grep -E '^[89a-f][0-9a-f]$' | sort -u | tr '\n' ' '; }

# "Café" as typed in Latin-1: C a f E9; saved as C a f 82.
walk_and_type "43 61 66 e9" LC_ALL=C || { echo "FAIL the walk under LC_ALL=C"; exit 1; }
check_eq "LC_ALL=C: no byte 0x80-0xFF in the output" "" "$(high_bytes "$WORK/.out")"
check "LC_ALL=C: the box lines go out in the alternate character set" \
  grep -qaF $'\x0ex' "$WORK/.out"
check "LC_ALL=C: the troubleshooting column of lines is drawn in the alternate set" \
  grep -qF $'\x0ex' <<<"$TROUBLE_ROW"
check_eq "LC_ALL=C: only ASCII was typed; the byte 0xE9 is dropped" "Caf" \
  "$(head -n 1 "$WORK/KYT.CFG" | tr -d '\r')"

walk_and_type "43 61 66 e9 20 6e 61 ef 76 65" $LOCALE_ENV LC_ALL=$LATIN1 ||
  { echo "FAIL the walk under $LATIN1"; exit 1; }
check_eq "$LATIN1: no byte 0x80-0xFF but the letters typed (é ï)" "e9 ef " "$(high_bytes "$WORK/.out")"
check "$LATIN1: the box lines go out in the alternate character set" grep -qaF $'\x0ex' "$WORK/.out"
check "$LATIN1: the troubleshooting column of lines is drawn in the alternate set" \
  grep -qF $'\x0ex' <<<"$TROUBLE_ROW"
check_eq "$LATIN1: \"Café naïve\" typed is saved in code page 437" \
  "43 61 66 82 20 6e 61 8b 76 65" "$(head -n 1 "$WORK/KYT.CFG" | tr -d '\r\n' | od -An -tx1 | xargs)"

# ---- no colour -------------------------------------------------------------
# colour_parameters FILE: every SGR parameter of the output that sets a
# colour (30-49, 90-107, 38 and 48 forms), once each.
colour_parameters() {
  grep -aoE $'\e\\[[0-9;]*m' "$1" | sed 's/^\x1b\[//; s/m$//' | tr ';' '\n' |
    grep -E '^(3[0-9]|4[0-9]|9[0-7]|10[0-7])$' | sort -u | tr '\n' ' '
}
# The main menu's key "1" and the text "Edit Main Configuration" on row 7.
menu_key_look() { e2e_seen_screen | sed -n 7p; }

for run in "NO_COLOR=1:" "TERM=vt100:" ":--no-color" "TERM=xterm-mono:"; do
  environment=${run%%:*}
  option=${run#*:}
  e2e_fresh_folder
  E2E_ENV="$environment"
  e2e_start $option
  record_output
  e2e_wait_for "[Hit Enter]" || exit 1
  e2e_keys Enter
  e2e_wait_for "Your Option:" || exit 1
  sleep 0.2
  look=$(menu_key_look)
  e2e_keys 0
  check_eq "${environment:-$option}: quit" "0" "$(e2e_wait_exit)"
  sleep 0.2
  check_eq "${environment:-$option}: no colour parameter anywhere, the final screen included" "" \
    "$(colour_parameters "$WORK/.out")"
  check "${environment:-$option}: the menu's key and text bold, in the terminal's colours" \
    grep -qF "{d,d,1,0,0}1{d,d,0,0,0})" <<<"$look"
  check "${environment:-$option}: nothing reversed" bash -c "! grep -qaE $'\\e\\\\[([0-9;]*;)?7[;m]' '$WORK/.out'"
done
E2E_ENV=""

# ---- 8 colours ---------------------------------------------------------------
# The main menu's row 7 as the colour table has it on 8 colours: ( and )
# magenta 5, the key light magenta as bold magenta, the text white as bold
# grey, the file name light cyan as bold cyan; black background.
for type in linux xterm; do
  e2e_fresh_folder
  E2E_ENV="TERM=$type"
  e2e_start
  record_output
  e2e_wait_for "[Hit Enter]" || exit 1
  e2e_keys Enter
  e2e_wait_for "Your Option:" || exit 1
  sleep 0.2
  check_eq "TERM=$type: the menu's option row in 8 colours, bright as bold" \
    "{5,0,0,0,0}({5,0,1,0,0}1{5,0,0,0,0}){-,0,,,0} {7,0,1,0,0}Edit{-,0,,,0} {7,0,1,0,0}Main{-,0,,,0} {7,0,1,0,0}Configuration{-,0,,,0} {6,0,1,0,0}(KYT{-,0,,,0}     {6,0,1,0,0}.CFG)" \
    "$(menu_key_look)"
  check_eq "TERM=$type: only 8-colour parameters are sent" "" \
    "$(grep -aoE $'\e\\[[0-9;]*m' "$WORK/.out" | tr ';' '\n' | grep -E '^(9[0-7]|10[0-7]|38|48)' | sort -u | tr '\n' ' ')"
  e2e_keys 0
  e2e_wait_exit >/dev/null
done
E2E_ENV=""

e2e_finish
