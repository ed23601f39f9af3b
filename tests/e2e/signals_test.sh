#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Signals while the program waits at the main menu with a change that a
# normal quit would save: Ctrl-C and SIGINT end it with 255, SIGTERM with
# 143, SIGHUP from outside (the terminal still there) with 129, SIGSEGV as
# a crash (the shell sees 139). None of them saves, none leaves a temporary
# file, and each gives the terminal back as it was.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/robustness.sh"
ulimit -c 0  # the crash case leaves no core file behind

# how it ends | exit status the shell sees
cases=(
  "Ctrl-C|255"
  "INT|255"
  "TERM|143"
  "HUP|129"
  "SEGV|139"
)

for entry in "${cases[@]}"; do
  IFS='|' read -r how expected <<<"$entry"
  e2e_fresh_folder
  keep_bytes
  e2e_start
  make_change || exit 1
  pid=$(program_pid) || exit 1
  if [ "$how" = Ctrl-C ]; then e2e_keys C-c; else kill "-$how" "$pid"; fi
  check_eq "$how: exit status $expected" "$expected" "$(e2e_wait_exit)"
  check "$how: no file changed" same_bytes
  check "$how: no 'Changes saved.'" bash -c "! tmux -L $E2E_SOCKET capture-pane -p | grep -q 'Changes saved.'"
  check_eq "$how: no temporary file left" "" "$(temp_files_left)"
  check_terminal_given_back "$how"
done

e2e_finish
