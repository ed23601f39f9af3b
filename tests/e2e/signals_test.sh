#!/usr/bin/env bash
# Signals while the program waits at the main menu with a change that a
# normal quit would save: Ctrl-C and SIGINT end it with 255, SIGTERM with
# 143, SIGHUP from outside (the terminal still there) with 129, SIGSEGV as
# a crash (the shell sees 139). None of them saves, none leaves a temporary
# file, and each gives the terminal back as it was. SIGTERM and SIGHUP,
# ends the user did not choose, keep the changed lines in KYT.CFG.save,
# private, and say so on stderr; Ctrl-C and SIGINT, the user's way out,
# keep nothing, and a crash cannot.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/robustness.sh"
ulimit -c 0  # the crash case leaves no core file behind

# how it ends | exit status the shell sees | changes kept
cases=(
  "Ctrl-C|255|no"
  "INT|255|no"
  "TERM|143|yes"
  "HUP|129|yes"
  "SEGV|139|no"
)

for entry in "${cases[@]}"; do
  IFS='|' read -r how expected kept <<<"$entry"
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

e2e_finish
