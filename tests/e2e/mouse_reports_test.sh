#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Mouse reports that a terminal sends because an earlier program left its
# mouse mode on are dropped whole at the main menu: an X10 click whose
# coordinate bytes read as "0" (quit and save) or Enter, and an SGR report,
# change nothing. Keys typed after them act as usual. The program runs
# with --no-mouse, so it asked for no reports itself (with the mouse on,
# an SGR click acts; tests/e2e/mouse_test.sh).
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/robustness.sh"

# send_bytes HEX...: the bytes as the terminal would send them.
send_bytes() { e2e_tmux send-keys -H "$@"; sleep 0.05; }

e2e_fresh_folder
keep_bytes
e2e_start --no-mouse
make_change || exit 1
menu=$(e2e_screen)
pid=$(program_pid) || exit 1
before=$(awk '/^rchar:/ { print $2 }' "/proc/$pid/io")
send_bytes 1b 5b 4d 20 30 30   # Esc [ M, button 1 at column 16, row 16: "0" "0"
send_bytes 1b 5b 4d 23 30 30   # its release
send_bytes 1b 5b 4d 20 21 0d   # a click on row 45 of a tall terminal: CR
send_bytes 1b 5b 3c 30 3b 31 36 3b 31 36 4d   # SGR: Esc [ < 0 ; 16 ; 16 M
read_all() { [ "$(awk '/^rchar:/ { print $2 }' "/proc/$pid/io")" -ge $((before + 29)) ]; }
check "the program read the reports" e2e_wait_until 5 read_all
sleep 0.2
check "after the mouse reports: still running" kill -0 "$pid"
check_eq "after the mouse reports: the menu as it was" "$menu" "$(e2e_screen)"
check "after the mouse reports: no file changed" same_bytes
e2e_keys 0
check_eq "then 0 quits and saves: exit 0" "0" "$(e2e_wait_exit)"
check_eq "line 1 of KYT.CFG is what was typed" "Zed Tester" "$(head -n 1 "$WORK/KYT.CFG" | tr -d '\r')"

e2e_finish
