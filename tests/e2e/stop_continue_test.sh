#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Stopping and going on. The pane's process group has no shell with job
# control, so the kernel drops the stop of a SIGTSTP: the program gives the
# terminal back, goes on at once and takes it again, full-screen with its
# screen. SIGSTOP from outside leaves the terminal to whoever takes it;
# SIGCONT then sets the modes again and redraws.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/robustness.sh"

pane() { e2e_tmux display -p "$1"; }
pane_is() { [ "$(pane "$1")" = "$2" ]; }
modes_now() { stty -F "$(pane '#{pane_tty}')" -g; }
modes_raw() { [ "$(modes_now)" != "$(cat "$WORK/.stty-before")" ]; }
stopped() { [ "$(awk '{print $3}' "/proc/$1/stat")" = T ]; }
not_stopped() { ! stopped "$1"; }

e2e_fresh_folder
e2e_start
e2e_wait_for "[Hit Enter]" || exit 1
e2e_keys Enter
e2e_wait_for "Your Option:" || exit 1
pid=$(program_pid) || exit 1

kill -TSTP "$pid"
sleep 0.3
check "SIGTSTP with nobody to continue it: the program goes on" not_stopped "$pid"
check "SIGTSTP: full-screen again" e2e_wait_until 5 pane_is '#{alternate_on}' 1
check "SIGTSTP: the screen drawn again" e2e_wait_for "Your Option:" 5
check "SIGTSTP: raw modes again" modes_raw

kill -STOP "$pid"
e2e_wait_until 5 stopped "$pid"
stty -F "$(pane '#{pane_tty}')" sane
printf '\033[H\033[2J' >"$(pane '#{pane_tty}')"
check "SIGSTOP: the screen cleared by another" bash -c "! tmux -L $E2E_SOCKET capture-pane -p | grep -q 'Your Option:'"
kill -CONT "$pid"
check "SIGCONT after SIGSTOP: the screen drawn again" e2e_wait_for "Your Option:" 5
check "SIGCONT after SIGSTOP: raw modes again" modes_raw
e2e_keys 1
check "keys work after going on" e2e_wait_for "[A]" 5

e2e_keys C-c
check_eq "Ctrl-C still ends with 255" "255" "$(e2e_wait_exit)"
check_terminal_given_back "after a stop"

e2e_finish
