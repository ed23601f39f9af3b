#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The screen's size comes from the terminal alone: LINES and COLUMNS in the
# environment neither make the program take memory for a screen of their
# size, nor stop it, nor hide that a terminal is too small.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/robustness.sh"

peak_kib() { awk '/^VmHWM:/ { print $2 }' "/proc/$1/status"; }
screen_with_colours() { e2e_tmux capture-pane -p -e; }

# The main menu as it shows without either variable.
e2e_fresh_folder
e2e_start
e2e_wait_for "[Hit Enter]" || exit 1
plain_peak=$(peak_kib "$(program_pid)") || exit 1
e2e_keys Enter
e2e_wait_for "Your Option:" || exit 1
menu=$(screen_with_colours)
e2e_keys 0
e2e_wait_exit >/dev/null

for size in "5000 5000" "100000 100000" "2147483647 2147483647" "20 10" "0 0" "x y"; do
  read -r columns rows <<<"$size"
  what="COLUMNS=$columns LINES=$rows"
  e2e_fresh_folder
  E2E_ENV="COLUMNS=$columns LINES=$rows"
  e2e_start
  check "$what: the start-up screen" e2e_wait_for "[Hit Enter]" 5
  pid=$(program_pid) || exit 1
  peak=$(peak_kib "$pid")
  # The variables must not change the memory the start takes
  # (a screen of their size took 2 GB); 1 MiB leaves room for the noise.
  check "$what: memory at the peak as without them (${peak} KiB, ${plain_peak} KiB)" \
    test "${peak:-999999}" -le $((plain_peak + 1024))
  e2e_keys Enter
  e2e_wait_for "Your Option:" 5
  check_eq "$what: the main menu as without them, status line and colours" "$menu" \
    "$(screen_with_colours)"
  e2e_keys 0
  check_eq "$what: quit, exit 0" "0" "$(e2e_wait_exit)"
  check_terminal_given_back "$what"
done
E2E_ENV=""

# A terminal too small shows its notice, whatever LINES and COLUMNS claim.
e2e_fresh_folder
e2e_tmux kill-server >/dev/null 2>&1
e2e_new_session -d -x 70 -y 20 -c "$WORK" "env COLUMNS=80 LINES=25 '$KYTCFG'; sleep 600"
e2e_tmux set-option -g status off >/dev/null
e2e_tmux set-option -w window-size manual >/dev/null
e2e_tmux resize-window -x 70 -y 20 >/dev/null 2>&1
check "70 x 20 with COLUMNS=80 LINES=25: the notice names the terminal's size" \
  e2e_wait_for "Now:    70 x 20" 5
e2e_tmux resize-window -x 80 -y 25 >/dev/null 2>&1
check "grown to 80 x 25: the start-up screen" e2e_wait_for "[Hit Enter]" 5

e2e_finish
