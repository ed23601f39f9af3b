#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Each missing required file stops the start-up with its message and exit
# code 1, still readable after the program ended; a short KYT.HLP stops it
# with run-time error 100. A folder with none of the files also says on
# stderr where a sample set is; one that lacks only some does not.
source "$(dirname "$0")/lib.sh"
E2E_STDERR="$E2E_DIR/stderr"
sample_hint="kytcfg: no script file is here; \`make demo\` in the source tree tries the samples"

movement_name() { head -n 2 "$WORK/KYT.CFG" | tail -n 1 | tr -d '\r'; }

for missing in KYT.CFG KYT.PVP KYT.SPL MOVEMENT; do
  e2e_fresh_folder
  name="$missing"
  [ "$missing" = MOVEMENT ] && name="$(movement_name).MOV"
  rm -f "$WORK/$name"
  : >"$E2E_STDERR"
  e2e_start
  check_eq "missing $name: exit code 1" "1" "$(e2e_wait_exit)"
  check "missing $name: the message stays on screen" e2e_wait_for "$name not found!" 2
  check "missing $name: no word of the samples" test "$(grep -c "no script file" "$E2E_STDERR")" = 0
done

e2e_fresh_folder "$E2E_DIR/no-such-fixture"
: >"$E2E_STDERR"
e2e_start
check_eq "a folder with none of the files: exit code 1" "1" "$(e2e_wait_exit)"
check "  the screen's message stays" e2e_wait_for "KYT.CFG not found!" 2
check_eq "  stderr says it too, then where a sample set is" \
  "kytcfg: KYT.CFG not found in $(cd "$WORK" && pwd -P)
$sample_hint" "$(cat "$E2E_STDERR")"
E2E_STDERR=""

e2e_fresh_folder
rm -f "$WORK/RELOG.KYT"
e2e_start
check "no RELOG.KYT: the start-up goes on" e2e_wait_for "[Hit Enter]"
e2e_keys Enter 0
check_eq "no RELOG.KYT: quits with 0" "0" "$(e2e_wait_exit)"
check "no RELOG.KYT: quitting without a change creates no file" test ! -e "$WORK/RELOG.KYT"

e2e_fresh_folder
truncate -s 5599 "$WORK/KYT.HLP"
e2e_start
check_eq "KYT.HLP of 5599 bytes: exit code 100" "100" "$(e2e_wait_exit)"
check "KYT.HLP of 5599 bytes: the report names the error and the file" \
  e2e_wait_for "run-time error 100 (disk read error) on KYT.HLP" 2

e2e_finish
