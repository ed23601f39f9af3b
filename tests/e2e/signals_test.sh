#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Signals while the program waits at the main menu with a change that a
# normal quit would save. Those a user or a service manager sends end it the
# orderly way with their code (Ctrl-C and SIGINT 255, the others 128 and the
# signal's number; SIGHUP from outside, the terminal still there, 129), the
# final screen printed; the faults end it by the signal itself (the shell
# sees 128 + n) once the terminal is given back. None of them saves, none
# leaves a temporary file, and each gives the terminal back as it was.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/robustness.sh"
ulimit -c 0  # the crash cases leave no core file behind

# how it ends | exit status the shell sees | orderly (the final screen printed)
cases=(
  "Ctrl-C|255|yes"
  "INT|255|yes"
  "TERM|143|yes"
  "HUP|129|yes"
  "QUIT|131|yes"
  "USR1|138|yes"
  "USR2|140|yes"
  "ALRM|142|yes"
  "VTALRM|154|yes"
  "PROF|155|yes"
  "IO|157|yes"
  "PWR|158|yes"
  "SEGV|139|no"
  "BUS|135|no"
  "FPE|136|no"
  "ILL|132|no"
  "TRAP|133|no"
  "SYS|159|no"
  "ABRT|134|no"
  "XCPU|152|no"
  "STKFLT|144|no"
)

for entry in "${cases[@]}"; do
  IFS='|' read -r how expected orderly <<<"$entry"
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
  if [ "$orderly" = yes ]; then
    check "$how: the final screen printed" e2e_wait_for "ON EXIT" 2
  fi
done

# SIGPIPE and SIGXFSZ are ignored: the program goes on, and then saves.
e2e_fresh_folder
e2e_start
make_change || exit 1
pid=$(program_pid) || exit 1
kill -PIPE "$pid"
kill -XFSZ "$pid"
check "PIPE and XFSZ: the program goes on" bash -c "sleep 0.3; kill -0 $pid"
e2e_keys 0
check_eq "PIPE and XFSZ: then a quit saves, exit 0" "0" "$(e2e_wait_exit)"
check_eq "PIPE and XFSZ: line 1 of KYT.CFG is new" "Zed Tester" "$(head -n 1 "$WORK/KYT.CFG" | tr -d '\r')"
check_terminal_given_back "PIPE and XFSZ"

e2e_finish
