#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Signals while the program waits at the main menu with a change that a
# normal quit would save. Those a user or a service manager sends end it the
# orderly way with their code (Ctrl-C and SIGINT 255, the others 128 and the
# signal's number; SIGHUP from outside, the terminal still there, 129), the
# final screen printed; the faults end it by the signal itself (the shell
# sees 128 + n) once the terminal is given back. None of them saves, none
# leaves a temporary file, and each gives the terminal back as it was.
# The orderly ends but Ctrl-C and SIGINT (the user's way out) keep the
# changed lines in KYT.CFG.save, private, and say so on stderr; a crash
# cannot.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/robustness.sh"
ulimit -c 0  # the crash cases leave no core file behind

# how it ends | exit status the shell sees | orderly (the final screen printed) | changes kept
cases=(
  "Ctrl-C|255|yes|no"
  "INT|255|yes|no"
  "TERM|143|yes|yes"
  "HUP|129|yes|yes"
  "QUIT|131|yes|yes"
  "USR1|138|yes|yes"
  "USR2|140|yes|yes"
  "ALRM|142|yes|yes"
  "VTALRM|154|yes|yes"
  "PROF|155|yes|yes"
  "IO|157|yes|yes"
  "PWR|158|yes|yes"
  "SEGV|139|no|no"
  "BUS|135|no|no"
  "FPE|136|no|no"
  "ILL|132|no|no"
  "TRAP|133|no|no"
  "SYS|159|no|no"
  "ABRT|134|no|no"
  "XCPU|152|no|no"
  "STKFLT|144|no|no"
)

for entry in "${cases[@]}"; do
  IFS='|' read -r how expected orderly kept <<<"$entry"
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
  if [ "$kept" = no ]; then
    check_eq "$how: no recovery file" "" "$(cd "$WORK" && ls -A | grep '\.save')"
    continue
  fi
  check_eq "$how: the change is kept in KYT.CFG.save alone" "KYT.CFG.save" "$(cd "$WORK" && ls -A | grep '\.save')"
  check "$how: the lines as a save would write them" cmp -s "$WORK/KYT.CFG.save" \
    <(printf 'Zed Tester\r\n'; sed -n 2,28p "$KEPT/KYT.CFG")
  check_eq "$how: private" "600" "$(stat -c %a "$WORK/KYT.CFG.save")"
  check "$how: stderr names it" \
    e2e_wait_for "kytcfg: changes not saved to KYT.CFG are kept in KYT.CFG.save" 2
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
