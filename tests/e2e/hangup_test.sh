#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The terminal goes away while the program waits with a change that a
# normal quit would save. Closed by tmux (kill-pane, kill-session): the
# program ends within a second and saves nothing. On a pseudo-terminal
# whose master is closed while no SIGHUP reaches the program (SIGHUP
# blocked, or the terminal not its controlling one): it sees the dead
# terminal itself, ends within a second with 129 and never spins. The
# control run: while the terminal stays, the program stays. Each time the
# change that was not saved is kept in KYT.CFG.save, private.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/robustness.sh"

# check_kept WHAT: KYT.CFG.save alone holds the changed lines, mode 0600.
check_kept() {
  check_eq "$1: the change is kept in KYT.CFG.save alone" "KYT.CFG.save" \
    "$(cd "$WORK" && ls -A | grep '\.save')"
  check_eq "$1: its first line is the change" "Zed Tester" \
    "$(head -n 1 "$WORK/KYT.CFG.save" 2>/dev/null | tr -d '\r')"
  check "$1: its other lines are KYT.CFG's" cmp -s <(tail -n +2 "$WORK/KYT.CFG.save") \
    <(tail -n +2 "$WORK/KYT.CFG")
  check_eq "$1: private" "600" "$(stat -c %a "$WORK/KYT.CFG.save" 2>/dev/null)"
}

for how in kill-pane kill-session; do
  e2e_fresh_folder
  keep_bytes
  e2e_start
  make_change || exit 1
  pid=$(program_pid) || exit 1
  e2e_tmux "$how"
  check "$how: the program ends within a second" wait_gone "$pid" 1
  check "$how: no file changed" same_bytes
  check_eq "$how: no temporary file left" "" "$(temp_files_left)"
  check_kept "$how"
done

# The pseudo-terminal runs: the probe makes the change, keeps the terminal
# 2 s, closes its master and reports what it saw as name=value lines.
PROBE="${BUILD_DIR:?}/pty_hangup_probe"
[ -x "$PROBE" ] || { echo "FAIL no $PROBE: build the target pty_hangup_probe"; exit 1; }
pty_run() {
  (cd "$WORK" && "$PROBE" "$1" "$KYTCFG" "Success!" $'\r' "Your Option" 1 "Full Name:" a \
    "New Line" $'Zed Tester\r' "Zed Tester" q "ON EXIT" "")
}

fact() { grep "^$1=" <<<"$2" | cut -d= -f2-; }

for mode in blocked no-ctty; do
  e2e_fresh_folder
  keep_bytes
  facts=$(pty_run "$mode")
  check_eq "$mode: the change was made" "yes" "$(fact keys_typed "$facts")"
  [ -n "$(fact stuck_before "$facts")" ] && echo "     stuck waiting for: $(fact stuck_before "$facts")"
  check_eq "$mode: control run, still running after 2 s" "yes" "$(fact running_after_2s "$facts")"
  check_eq "$mode: no processor time while waiting" "no" "$(fact idle_cpu_over_10ms "$facts")"
  check_eq "$mode: master closed, ends within a second" "yes" "$(fact ended_within_1s "$facts")"
  check_eq "$mode: exit code 129" "129" "$(fact exit_status "$facts")"
  check_eq "$mode: no spinning after the close" "no" "$(fact cpu_after_close_over_50ms "$facts")"
  check "$mode: no file changed" same_bytes
  check_eq "$mode: no temporary file left" "" "$(temp_files_left)"
  check_kept "$mode"
done

e2e_finish
