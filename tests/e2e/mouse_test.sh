#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The mouse as the terminal reports it in its SGR form: a click on "(1)"
# opens the main configuration, a click on "[E]" opens Handle, "[Q] Quit"
# and "[Hit Enter]" act as their keys, the wheel pages the relog editor, a
# click on no option does nothing, and older X10 reports are dropped whole.
# The program asks for the reports while it runs and no longer once it has
# ended; with --no-mouse it never asks, and a report does nothing.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/robustness.sh"

# click COLUMN ROW, wheel BUTTON: the bytes of an SGR report, as the
# terminal sends them (a press, and for a click the release, "m").
click() { e2e_tmux send-keys -l $'\e'"[<0;$1;$2M"$'\e'"[<0;$1;$2m"; sleep 0.1; }
wheel() { e2e_tmux send-keys -l $'\e'"[<$1;40;10M"; sleep 0.1; }
mouse_flags() { e2e_tmux display -p '#{mouse_any_flag} #{mouse_sgr_flag}'; }

e2e_fresh_folder
keep_bytes
e2e_start
e2e_wait_for "[Hit Enter]" || exit 1
check_eq "mouse reports asked for, in the SGR form" "1 1" "$(mouse_flags)"
click 38 13
check "a click on [Hit Enter] leaves the start-up screen" e2e_wait_for "Your Option:"
menu=$(e2e_screen)
click 60 7   # past the end of "(1) ... (KYT     .CFG)"
click 5 20   # the prompt
click 30 1   # the title
e2e_tmux send-keys -H 1b 5b 4d 20 30 30 1b 5b 4d 23 30 30   # X10: "0" "0", its release
sleep 0.3
check_eq "clicks on no option and X10 reports: the menu as it was" "$menu" "$(e2e_screen)"
click 2 7
check "a click on (1) opens the main configuration" e2e_wait_for "[A] Full Name:"
click 2 5
check "a click on [E] opens Handle" e2e_wait_for "New Line (or hit ENTER to keep):"
check_eq "Handle's old value" "Grimwald" "$(e2e_row 21 | awk '{ print $NF }')"
click 2 3    # [A] above: no key in a line being typed
e2e_type "Zed"
e2e_keys Enter
check "the click did not reach the line" e2e_wait_for "[E] Handle:                       Zed"
click 2 20
check "a click on [Q] Quit: back at the menu" e2e_wait_for "ON EXIT"
e2e_keys 5
e2e_wait_for "Relog Sequence Item #1" || exit 1
wheel 65
check "the wheel down pages forward" e2e_wait_for "Relog Sequence Item #2"
wheel 65
check "and forward again" e2e_wait_for "Relog Sequence Item #3"
wheel 64
check "the wheel up pages back" e2e_wait_for "Relog Sequence Item #2"
e2e_keys q
e2e_wait_for "ON EXIT" || exit 1
e2e_keys 0
check_eq "quit: exit 0" "0" "$(e2e_wait_exit)"
check_eq "Handle saved as typed" "Zed" "$(sed -n 5p "$WORK/KYT.CFG" | tr -d '\r')"
check_terminal_given_back "after the mouse"

# --no-mouse: no reports asked for; one that comes all the same does nothing.
e2e_fresh_folder
keep_bytes
e2e_start --no-mouse
e2e_wait_for "[Hit Enter]" || exit 1
check_eq "--no-mouse: no mouse reports asked for" "0 0" "$(mouse_flags)"
e2e_keys Enter
e2e_wait_for "Your Option:" || exit 1
menu=$(e2e_screen)
click 2 7
sleep 0.2
check_eq "--no-mouse: a click on (1) does nothing" "$menu" "$(e2e_screen)"
e2e_keys 0
check_eq "--no-mouse: exit 0" "0" "$(e2e_wait_exit)"
check "--no-mouse: no file changed" same_bytes

e2e_finish
