#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A terminal made smaller than 80 x 25 shows the notice with the size needed
# and the size it has; made large enough again it shows the screen as it
# was, and typing goes on where it was. Keys typed behind the notice are
# dropped; Ctrl-C still ends the program.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/robustness.sh"

resize() {
  e2e_tmux set-option -w window-size manual >/dev/null
  e2e_tmux resize-window -x "$1" -y "$2" >/dev/null
}
# What a person sees: a blank's text colour, which never shows, depends on
# what was drawn before it, and so differs after a repaint.
screen_with_colours() { e2e_seen_screen; }
cursor_at() { e2e_tmux display -p '#{cursor_x},#{cursor_y},#{cursor_flag}'; }
notice_for() {
  printf '%s\n' "The terminal is too small." "Needed: 80 x 25" "Now:    $1 x $2" "Please make it larger."
}
# screen_text: the pane's text without trailing blanks (the command
# substitution that takes it drops the blank rows at the end)
screen_text() { e2e_screen | sed 's/[[:space:]]*$//'; }
text_is() { [ "$(screen_text)" = "$1" ]; }
wait_for_text() {  # wait_for_text TEXT: the pane shows TEXT and nothing more
  e2e_wait_until 10 text_is "$1" && return 0
  e2e_screen
  return 1
}
# bytes_read PID: what the process has read so far, from any descriptor
bytes_read() { awk '/^rchar:/ { print $2 }' "/proc/$1/io"; }
has_read() { [ "$(bytes_read "$1")" -ge "$2" ]; }
wait_bytes_read() {  # wait_bytes_read PID COUNT: until it has read that many
  e2e_wait_until 10 has_read "$1" "$2"
}
screen_is() { [ "$(screen_with_colours)" = "$1" ]; }
wait_for_screen() {  # wait_for_screen TEXT: the screen is back (rows 1-25 as given)
  e2e_wait_until 10 screen_is "$1" && return 0
  e2e_screen
  return 1
}

# The main menu through a round of sizes too small in one way or the other.
e2e_fresh_folder
e2e_start
e2e_wait_for "[Hit Enter]" || exit 1
e2e_keys Enter
e2e_wait_for "Your Option:" || exit 1
menu=$(screen_with_colours)
menu_cursor=$(cursor_at)
menu_text=$(screen_text)
for size in "70 20" "79 25" "80 24" "40 10"; do
  read -r columns rows <<<"$size"
  resize "$columns" "$rows"
  check "$columns x $rows: only the notice, naming both sizes" wait_for_text "$(notice_for "$columns" "$rows")"
done
resize 80 25
check "back to 80 x 25: the menu as it was, in its colours" wait_for_screen "$menu"
check_eq "back to 80 x 25: the cursor where it was" "$menu_cursor" "$(cursor_at)"
resize 100 30
check "100 x 30: the menu at the top-left, the rest blank" wait_for_text "$menu_text"
resize 80 25
check "80 x 25 again: the menu as it was" wait_for_screen "$menu"

# Typing in the field line editor goes on across a shrink and a grow.
e2e_keys 1
e2e_wait_for "[A]" || exit 1
e2e_keys a
e2e_wait_for "New Line" || exit 1
e2e_type "Zed"
e2e_wait_for "Zed" || exit 1
editing=$(screen_with_colours)
editing_cursor=$(cursor_at)
resize 70 20
check "shrunk while editing: the notice" wait_for_text "$(notice_for 70 20)"
# The keys must reach the program while the notice shows: growing the
# pane before it has read them would make them count.
pid=$(program_pid) || exit 1
before=$(bytes_read "$pid")
e2e_type "LOST"
wait_bytes_read "$pid" $((before + 4)) || { echo "the program never read the keys"; exit 1; }
resize 80 25
check "grown again: the editor as it was" wait_for_screen "$editing"
check_eq "grown again: the cursor where it was" "$editing_cursor" "$(cursor_at)"
e2e_type " Tester"
e2e_keys Enter
check "Enter takes the characters typed before and after, none from behind the notice" \
  e2e_wait_for "Zed Tester" 3
e2e_keys q
e2e_wait_for "ON EXIT" || exit 1
e2e_keys 0
check_eq "quit: exit 0" "0" "$(e2e_wait_exit)"
check_eq "line 1 of KYT.CFG is what was typed" "Zed Tester" "$(head -n 1 "$WORK/KYT.CFG" | tr -d '\r')"

# Ctrl-C behind the notice.
e2e_fresh_folder
keep_bytes
e2e_start
make_change || exit 1
resize 70 20
wait_for_text "$(notice_for 70 20)" || exit 1
e2e_keys C-c
check_eq "Ctrl-C behind the notice: exit 255" "255" "$(e2e_wait_exit)"
check "Ctrl-C behind the notice: no file changed" same_bytes
check_terminal_given_back "Ctrl-C behind the notice"

e2e_finish
