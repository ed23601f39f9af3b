#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Before the screen starts: a folder another kytcfg holds is refused, and
# what a dead save left is cleared, with no terminal needed for either.
source "$(dirname "$0")/lib.sh"
command -v flock >/dev/null || { echo "SKIP: flock is not installed"; exit 77; }
e2e_fresh_folder
before=$(cd "$WORK" && ls -l --time-style=+%s.%N && cat ./* | md5sum)

# A kytcfg at its start-up screen holds the folder.
e2e_start
e2e_wait_for "[Hit Enter]" || exit 1
holder=$(for pid in $(e2e_marked_pids); do
  [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = kytcfg ] && echo "$pid"; done)
err=$(cd "$WORK" && "$KYTCFG" </dev/null 2>&1 >/dev/null); rc=$?
check_eq "a folder another kytcfg holds exits 2" "2" "$rc"
check_eq "the refusal names the other kytcfg" \
  "kytcfg: $(cd "$WORK" && pwd -P) is being edited by another kytcfg (process $holder)" "$err"
e2e_keys Enter
e2e_wait_for "Your Option:" || exit 1
e2e_keys 0
check_eq "the first kytcfg ends as usual" "0" "$(e2e_wait_exit)"
check_eq "the refused run touched no file" "$before" "$(cd "$WORK" && ls -l --time-style=+%s.%N && cat ./* | md5sum)"

# A temporary of a process that no longer runs is removed at the next start,
# before the terminal is even looked at.
dead=$(( $(cat /proc/sys/kernel/pid_max) - 1 ))
while [ -e "/proc/$dead" ]; do dead=$((dead - 1)); done
printf 'half a file' >"$WORK/.KYT.CFG~kytcfg-$dead"
err=$(cd "$WORK" && "$KYTCFG" </dev/null 2>&1 >/dev/null); rc=$?
check_eq "with the folder free, the missing terminal is what stops it" "2" "$rc"
check "and it says so" grep -qi "terminal" <<<"$err"
check "the dead save's temporary is gone" test ! -e "$WORK/.KYT.CFG~kytcfg-$dead"
check_eq "the script's files are as they were" "$before" "$(cd "$WORK" && ls -l --time-style=+%s.%N && cat ./* | md5sum)"
e2e_finish
