#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Ctrl-Z suspends the program in an interactive shell as any terminal
# program: the shell gets the terminal back in its own modes, on the normal
# screen, with no mouse reports; `fg` brings back the whole screen, the
# line being typed with its cursor, raw modes, paste and mouse. Once the
# program has ended, a paste reaches the next program without brackets.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/robustness.sh"

pane_tty() { e2e_tmux display -p '#{pane_tty}'; }
flags() { e2e_tmux display -p '#{alternate_on} #{mouse_any_flag} #{mouse_sgr_flag}'; }
canonical() { stty -F "$(pane_tty)" -a | grep -qw icanon; }
raw() { stty -F "$(pane_tty)" -a | grep -qw -- -icanon; }
stopped() { [ "$(awk '{ print $3 }' "/proc/$1/stat")" = T ]; }
running() { ! stopped "$1"; }

e2e_fresh_folder
e2e_tmux kill-server >/dev/null 2>&1
e2e_new_session -d -x 80 -y 25 -c "$WORK" "bash --norc --noprofile -i" || exit 1
e2e_tmux set-option -g status off >/dev/null
e2e_tmux set-option -g escape-time 0 >/dev/null
e2e_keys "PS1='shell\$ '" Enter
e2e_wait_for 'shell$' || exit 1
e2e_type "'$KYTCFG'"
e2e_keys Enter
e2e_wait_for "[Hit Enter]" || exit 1
pid=$(program_pid) || exit 1
e2e_keys Enter
e2e_wait_for "Your Option:" || exit 1
e2e_keys 1
e2e_wait_for "[A]" || exit 1
e2e_keys a
e2e_wait_for "New Line" || exit 1
e2e_type "abc"
e2e_keys Left
sleep 0.2
before=$(e2e_screen)
cursor=$(e2e_tmux display -p '#{cursor_x} #{cursor_y}')

e2e_keys C-z
check "Ctrl-Z: the shell says the job stopped" e2e_wait_for "Stopped"
check "Ctrl-Z: the program is stopped" e2e_wait_until 5 stopped "$pid"
check_eq "Ctrl-Z: normal screen, no mouse reports" "0 0 0" "$(flags)"
check "Ctrl-Z: the shell's modes (canonical input)" canonical
e2e_keys "fg" Enter
check "fg: the program goes on" e2e_wait_until 5 running "$pid"
check "fg: the screen comes back" e2e_wait_for "New Line (or hit ENTER to keep):" 5
sleep 0.3
check_eq "fg: the whole screen as it was" "$before" "$(e2e_screen)"
check_eq "fg: the cursor where it was" "$cursor" "$(e2e_tmux display -p '#{cursor_x} #{cursor_y}')"
check_eq "fg: full screen and mouse reports again" "1 1 1" "$(flags)"
check "fg: raw modes again" raw
e2e_type "X"
e2e_tmux set-buffer -- $'Y\n'
e2e_tmux paste-buffer -p
check "fg: typing and pasting go on at the cursor" e2e_wait_for "abXYc"
e2e_keys Enter
e2e_wait_for "[A] Full Name:                  abXYc" || exit 1
e2e_keys q
e2e_wait_for "ON EXIT" || exit 1
e2e_keys 0
check "the program ends" wait_gone "$pid" 5
e2e_keys 'echo "status $?"' Enter
check "fg reports exit status 0" e2e_wait_for "status 0"
check_eq "KYT.CFG line 1 as typed and pasted" "abXYc" "$(head -n 1 "$WORK/KYT.CFG" | tr -d '\r')"
check_eq "after the end: normal screen, no mouse reports" "0 0 0" "$(flags)"

# After the end, the next program reads a paste as plain text: the
# brackets were turned off.
e2e_fresh_folder
e2e_tmux kill-server >/dev/null 2>&1
e2e_new_session -d -x 80 -y 25 -c "$WORK" \
  "'$KYTCFG'; stty sane; cat -v > '$WORK/.after'; sleep 600" || exit 1
e2e_tmux set-option -g status off >/dev/null
e2e_wait_for "[Hit Enter]" || exit 1
e2e_keys Enter
e2e_wait_for "Your Option:" || exit 1
e2e_keys 0
e2e_wait_until 5 bash -c "! tmux -L $E2E_SOCKET capture-pane -p | grep -q 'Your Option:'"
sleep 0.3
e2e_tmux set-buffer -- $'pasted\n'
e2e_tmux paste-buffer -p
e2e_keys C-d
check "after the end: the paste reaches the next program" e2e_wait_until 5 test -s "$WORK/.after"
check_eq "after the end: without paste brackets" "pasted" "$(cat "$WORK/.after")"

e2e_finish
