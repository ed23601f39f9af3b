#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A save past the file-size limit (ulimit -f): the write fails with EFBIG
# rather than the process being killed, and the save stops with run-time
# error 101 as on a full disk: the quit asks what to do, every file keeps
# its old bytes, no temporary file is left, and Q ends with 101 and gives
# the terminal back.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/robustness.sh"

# Like e2e_start, with the limit set for the program alone.
start_with_file_size_limit() {
  e2e_tmux kill-server >/dev/null 2>&1
  rm -f "$WORK/.rc"
  e2e_new_session -d -x 80 -y 25 -c "$WORK" \
    "stty -g > '$WORK/.stty-before'; (ulimit -f $1; exec '$KYTCFG'); rc=\$?; stty -g > '$WORK/.stty-after'; echo \$rc > '$WORK/.rc'; sleep 600"
  e2e_tmux set-option -g status off >/dev/null
  e2e_tmux set-option -g escape-time 0 >/dev/null
  e2e_tmux resize-window -x 80 -y 25 >/dev/null 2>&1
}

e2e_fresh_folder
keep_bytes
start_with_file_size_limit 0
make_change || exit 1
e2e_keys 0
check "ulimit -f 0: the save says what failed" \
  e2e_wait_for "DOS error 101 (disk write error). No file was changed." 5
check "ulimit -f 0: all files hold their old bytes at the prompt" same_bytes
e2e_keys q
check_eq "ulimit -f 0: Q ends with exit code 101" "101" "$(e2e_wait_exit)"
check "ulimit -f 0: the report names the error and KYT.CFG" \
  e2e_wait_for "kytcfg: run-time error 101 (disk write error) on KYT.CFG" 2
check "ulimit -f 0: all files hold their old bytes" same_bytes
check_eq "ulimit -f 0: no temporary file left" "" "$(temp_files_left)"
check_terminal_given_back "ulimit -f 0"

# With a limit the files fit under, the same save succeeds.
e2e_fresh_folder
start_with_file_size_limit 8
make_change || exit 1
e2e_keys 0
check_eq "ulimit -f 8: the save succeeds, exit 0" "0" "$(e2e_wait_exit)"
check_eq "ulimit -f 8: line 1 of KYT.CFG is new" "Zed Tester" "$(head -n 1 "$WORK/KYT.CFG" | tr -d '\r')"

e2e_finish
