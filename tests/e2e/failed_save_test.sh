#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A save that cannot be done stops with its error number and leaves all five
# files as they were: a read-only script file, as an unprivileged user.
source "$(dirname "$0")/lib.sh"
[ "$(id -u)" = 0 ] || { echo "SKIP: needs root to run the program as another user"; exit 77; }
command -v setpriv >/dev/null || { echo "SKIP: setpriv is not installed"; exit 77; }

movement_name() { head -n 2 "$WORK/KYT.CFG" | tail -n 1 | tr -d '\r'; }
five_files() { (cd "$WORK" && cat KYT.CFG KYT.SPL KYT.PVP "$(movement_name).MOV" RELOG.KYT | md5sum); }

chmod 755 "$E2E_DIR"
e2e_fresh_folder
chown -R nobody:nogroup "$WORK"
chmod 444 "$WORK/KYT.SPL"
before=$(five_files)
E2E_AS_USER=nobody
e2e_start
e2e_change_full_name "Zed Tester"
e2e_keys 0
check_eq "read-only KYT.SPL: exit code 5" "5" "$(e2e_wait_exit)"
check "the report names the error and the file" e2e_wait_for "run-time error 5 (file access denied) on KYT.SPL" 2
check "no 'Changes saved.'" bash -c "! tmux -L $E2E_SOCKET capture-pane -p | grep -q 'Changes saved.'"
check_eq "all five files as they were" "$before" "$(five_files)"
check_eq "no temporary file left" "" "$(cd "$WORK" && ls -A | grep -vE '^(KYT\.(CFG|SPL|PVP|HLP)|RELOG\.KYT|.*\.MOV|\.rc|\.stty-(before|after))$')"
e2e_finish
