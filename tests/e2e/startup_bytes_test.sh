#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What the program writes to the terminal, traced system call by system
# call: the first write enters the alternate screen and brings the start-up
# screen with "Preparing Files..." at once, before any script file is
# opened; the alternate screen is entered once in the whole run; each frame
# is one write, and a key that changes nothing writes nothing. The folder
# is listed once: the repair check, the names of the files and the search
# for recovery files share one listing.
source "$(dirname "$0")/lib.sh"

command -v strace >/dev/null || { echo "SKIP: strace is not installed (make deps)"; exit 77; }

TRACE="$E2E_DIR/trace"
wrapper="$E2E_DIR/traced-kytcfg"
# -xx: every byte of a write as \xNN, so that any text can be looked for.
printf '#!/bin/sh\nexec strace -qq -xx -s 100000 -e trace=openat,write,getdents64 -o %q %q "$@"\n' \
  "$TRACE" "$KYTCFG" >"$wrapper"
chmod +x "$wrapper"

# hex TEXT...: the bytes as strace -xx shows them.
hex() { printf '%s' "$@" | od -An -tx1 -v | tr -d ' \n' | sed 's/../\\x&/g'; }
# first_line PATTERN: the number of the trace's first line holding it (fixed text).
first_line() { grep -n -F -- "$1" "$TRACE" | head -n 1 | cut -d: -f1; }
count_of() { grep -o -F -- "$1" "$TRACE" | wc -l; }
terminal_writes() { grep -c '^write(' "$TRACE"; }
# Each listing of a folder ends with a getdents64 that finds nothing more.
listings() { grep -c '^getdents64(.* = 0$' "$TRACE"; }

e2e_fresh_folder
KYTCFG="$wrapper" e2e_start
e2e_wait_for "[Hit Enter]" || exit 1

pane_term=$(e2e_tmux show-options -gv default-terminal)  # the TERM of the pane
enter=$(hex "$(tput -T "$pane_term" smcup)")
preparing=$(hex "reparing")

first_write=$(first_line 'write(')
first_open=$(grep -n -F -- "$(hex KYT.CFG)\"" "$TRACE" | grep '^[0-9]*:openat(' | head -n 1 | cut -d: -f1)
check "a script file is opened (line ${first_open:-none} of the trace)" test -n "$first_open"
check_eq "the first write enters the alternate screen and shows Preparing Files..." \
  "$first_write $first_write" "$(first_line "$enter") $(first_line "$preparing")"
shown=$(first_line "$preparing")
check "Preparing Files... written before KYT.CFG is opened (lines ${shown:-none} and ${first_open:-none})" \
  test "${shown:-999999}" -lt "${first_open:-0}"

e2e_keys Enter
e2e_wait_for "Your Option:" || exit 1
sleep 0.2
writes=$(terminal_writes)
e2e_keys 9
sleep 0.3
check_eq "a key that changes nothing writes nothing" "$writes" "$(terminal_writes)"
e2e_keys 1
e2e_wait_for "[A]" || exit 1
sleep 0.2
check_eq "the new screen went out in one write" "$((writes + 1))" "$(terminal_writes)"
e2e_keys q
e2e_wait_for "Your Option:" || exit 1
e2e_keys 0
check_eq "quit: exit 0" "0" "$(e2e_wait_exit)"
check_eq "the alternate screen entered once in the whole run" "1" "$(count_of "$enter")"
check_eq "the folder listed once in the whole run (nothing saved)" "1" "$(listings)"

e2e_finish
