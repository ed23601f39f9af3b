#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A terminal that stops reading (a frozen emulator, a stalled connection)
# while the program keeps drawing: SIGTERM, SIGINT and SIGHUP still end it
# within 2 s with their codes, it never spins while it waits for the
# terminal, and non-blocking mode found on the terminal is put back.
source "$(dirname "$0")/lib.sh"

PROBE="${BUILD_DIR:?}/pty_stall_probe"
[ -x "$PROBE" ] || { echo "FAIL no $PROBE: build the target pty_stall_probe"; exit 1; }

# Enter, then the main configuration and back, many times over: screens
# of a kilobyte and more each, far beyond what the terminal holds.
KEYS='\r'
AGAIN='1q'

# mode | signal | exit code
cases=(
  "blocking|TERM|143"
  "blocking|INT|255"
  "blocking|HUP|129"
  "nonblocking|TERM|143"
)

for entry in "${cases[@]}"; do
  IFS='|' read -r mode signal code <<<"$entry"
  e2e_fresh_folder
  report=$(cd "$WORK" && "$PROBE" "$mode" "$(kill -l "$signal")" "$KYTCFG" "$KEYS" "$AGAIN")
  value() { sed -n "s/^$1=//p" <<<"$report"; }
  what="$mode, SIG$signal"
  check_eq "$what: the exit code" "$code" "$(value exit)"
  ms=$(value end_ms)
  check "$what: gone within 2 s of the signal (${ms:-never} ms)" test "${ms:-9999}" -lt 2000
  ticks=$(value stalled_ticks)
  # A spinning program would use about 100 ticks in the second.
  check "$what: no spinning while stalled ($ticks ticks in 1 s)" test "${ticks:-999}" -le 5
  check_eq "$what: the terminal's blocking mode as it was" "$mode" "$(value flags_after)"
  unread=$(value unread_bytes)
  check "$what: the terminal was full ($unread bytes unread)" test "${unread:-0}" -ge 4000
done

e2e_finish
