#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every wait wakes for every signal: after a storm of size changes, from
# 0 x 0 to 65535 x 65535 and ending at 80 x 25, the menu is drawn again
# without a key and one key, 0, ends the program, in every one of many
# runs. And a signal ignored when the program started (nohup, trap '')
# stays ignored while it runs.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/robustness.sh"

STORM="${BUILD_DIR:?}/pty_resize_storm"
[ -x "$STORM" ] || { echo "FAIL no $STORM: build the target pty_resize_storm"; exit 1; }

e2e_fresh_folder
runs=$(cd "$WORK" && "$STORM" "$KYTCFG" 20 2000)
grep -v ': held$' <<<"$runs" | sed 's/^/     /'
check_eq "a storm of 2000 size changes: every run quits on one key" "held=20 of 20" \
  "$(tail -n 1 <<<"$runs")"

# Started with SIGTERM, SIGUSR1 and SIGWINCH ignored, as a shell's trap ''
# leaves them: none of them ends the program or changes its screen.
e2e_fresh_folder
REAL_KYTCFG=$KYTCFG
KYTCFG="$WORK/ignoring"
printf '#!/bin/bash\ntrap "" TERM USR1 WINCH\nexec %q "$@"\n' "$REAL_KYTCFG" >"$KYTCFG"
chmod +x "$KYTCFG"
e2e_start
e2e_wait_for "[Hit Enter]" || exit 1
e2e_keys Enter
e2e_wait_for "Your Option:" || exit 1
pane=$(e2e_tmux display -p '#{pane_pid}')
pid=$(pgrep -P "$pane" | head -n 1)
check "the program runs under the wrapper" test -n "$pid"
kill -TERM "$pid"
kill -USR1 "$pid"
sleep 0.5
check "SIGTERM and SIGUSR1 ignored at start: still running" kill -0 "$pid"
e2e_keys 0
check_eq "then 0 quits: exit 0" "0" "$(e2e_wait_exit)"
KYTCFG=$REAL_KYTCFG

e2e_finish
