#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The end of every end-to-end test finds the processes it started that are
# still running, kills them and fails: small tests that leave one behind
# (in a pane, ignoring the SIGHUP of the tmux server, or outside tmux) fail
# and leave nothing; one whose pane ends with the server passes.
source "$(dirname "$0")/lib.sh"

# run_child SETUP: a test that runs SETUP, waits for its "sleep 600" to run
# and then passes; sets child_rc, child_output and child_mark (the mark of
# its processes).
run_child() {
  child_output=$(bash -c 'source "$SOURCE_DIR/tests/e2e/lib.sh"
    echo "mark $KYTCFG_E2E_RUN"
    sleep_runs() {
      local pid
      for pid in $(e2e_marked_pids); do
        [ "$(tr "\0" " " <"/proc/$pid/cmdline" 2>/dev/null)" = "sleep 600 " ] && return 0
      done
      return 1
    }
    e2e_fresh_folder
    eval "$1"
    e2e_wait_until 5 sleep_runs && echo "sleep runs"
    e2e_finish' child "$1" 2>&1)
  child_rc=$?
  child_mark=$(sed -n 's/^mark //p' <<<"$child_output")
}

cases=(
  "1|a pane's process ignores SIGHUP|e2e_new_session -d -c \"\$WORK\" \"trap '' HUP; sleep 600\""
  "1|a process outside tmux|sleep 600 &"
  "0|a pane that ends with the server|e2e_new_session -d -c \"\$WORK\" 'sleep 600'"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r expected what setup <<<"$entry"
  run_child "$setup"
  check "$what: the test ran" test -n "$child_mark"
  check "$what: its sleep ran" grep -qx "sleep runs" <<<"$child_output"
  check_eq "$what: exit code" "$expected" "$child_rc"
  reported=0
  grep -q "FAIL processes left behind" <<<"$child_output" && reported=1
  check_eq "$what: left-behind processes reported" "$expected" "$reported"
  left=$(e2e_marked_pids "$child_mark")
  check_eq "$what: nothing is left" "" "$left"
  [ -z "$left" ] || kill -KILL $left
done

e2e_finish
