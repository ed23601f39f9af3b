#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# An 80 x 24 terminal shows rows 1-24 of every screen exactly as an 80 x 25
# one does, the cursor on the same row and column, and an edit made there
# is saved; the status line of row 25 is all that is left out. 79 x 24 is
# too small: the notice names both sizes and says how to leave.
source "$(dirname "$0")/lib.sh"

cursor_at() { e2e_tmux display -p '#{cursor_x},#{cursor_y},#{cursor_flag}'; }
rows_1_to_24() { e2e_screen | head -n 24 | sed 's/[[:space:]]*$//'; }

# Each step: the keys to send (tmux key names, "type:TEXT" for text, "-" for
# none) and a text of the screen they lead to.
STEPS=(
  "-|[Hit Enter]"
  "Enter|Your Option:"
  "1|[A]"
  "a|New Line"
  "type:Zed|Zed"
  "Enter|Zed"
  "q|ON EXIT"
  "2|Movements:"
  "h|New Line"
  "Enter|Movements:"
  "q|ON EXIT"
  "3|Spell 1:"
  "q|ON EXIT"
  "4|Players:"
  "0|ON EXIT"
  "5|Relog Sequence Item #1"
  "+|Relog Sequence Item #2"
  "2|New Line"
  "Enter|Relog Sequence Item #2"
  "q|ON EXIT"
  "7|Solution"
  "Enter|ON EXIT"
  "6|DISCARD"
  "6|ON EXIT"
)

# walk COLUMNS ROWS FOLDER: every step in a pane of that size; the rows 1-24
# and the cursor of each screen go to FOLDER/N.text and FOLDER/N.cursor.
walk() {
  local columns=$1 rows=$2 out=$3 i keys text
  mkdir -p "$out"
  e2e_fresh_folder
  E2E_COLUMNS=$columns E2E_ROWS=$rows e2e_start
  for ((i = 0; i < ${#STEPS[@]}; i++)); do
    keys=${STEPS[i]%%|*}
    text=${STEPS[i]#*|}
    case $keys in
      -) ;;
      type:*) e2e_type "${keys#type:}" ;;
      *) e2e_keys "$keys" ;;
    esac
    e2e_wait_for "$text" || return 1
    sleep 0.15
    rows_1_to_24 >"$out/$i.text"
    e2e_screen >"$out/$i.pane"
    cursor_at >"$out/$i.cursor"
  done
  e2e_keys 0
  [ "$(e2e_wait_exit)" = 0 ] || return 1
  e2e_screen | sed 's/[[:space:]]*$//' >"$out/end.text"
}

walk 80 25 "$E2E_DIR/tall" || { echo "FAIL the walk at 80 x 25"; exit 1; }
walk 80 24 "$E2E_DIR/short" || { echo "FAIL the walk at 80 x 24"; exit 1; }
check_eq "80 x 24: the pane has 24 rows" "24" "$(e2e_tmux display -p '#{pane_height}')"
for ((i = 0; i < ${#STEPS[@]}; i++)); do
  check_eq "80 x 24, screen $i (${STEPS[i]#*|}): rows 1-24 as on 80 x 25" \
    "$(cat "$E2E_DIR/tall/$i.text")" "$(cat "$E2E_DIR/short/$i.text")"
  check_eq "80 x 24, screen $i: the cursor where it is on 80 x 25" \
    "$(cat "$E2E_DIR/tall/$i.cursor")" "$(cat "$E2E_DIR/short/$i.cursor")"
done
check "80 x 24: the status line is never shown" \
  bash -c "! grep -qh 'KYT homepage' '$E2E_DIR'/short/*.pane"
check "80 x 25: the status line is shown on row 25" \
  bash -c "sed -n 25p '$E2E_DIR/tall/1.pane' | grep -q 'KYT homepage'"
check_eq "80 x 24: the edit is saved" "Zed" "$(head -n 1 "$WORK/KYT.CFG" | tr -d '\r')"
check "80 x 24: the last words stay after the end" grep -q "Changes saved." "$E2E_DIR/short/end.text"

# 79 x 24: the notice, with the sizes and the way out; Ctrl-C leaves.
e2e_fresh_folder
E2E_COLUMNS=79 E2E_ROWS=24 e2e_start
check "79 x 24: the notice names the size needed" e2e_wait_for "Needed: 80 x 24" 5
check "79 x 24: and the size now" e2e_wait_for "Now:    79 x 24" 5
check "79 x 24: and says Ctrl-C leaves without saving" \
  e2e_wait_for "Ctrl-C to leave without saving." 5
e2e_keys C-c
check_eq "79 x 24: Ctrl-C ends with 255" "255" "$(e2e_wait_exit)"
check "79 x 24: no file changed" diff -r "$SOURCE_DIR/examples" "$WORK" -x '.*'

e2e_finish
