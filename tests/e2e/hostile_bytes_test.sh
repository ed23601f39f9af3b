#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Bytes of a script file never reach the terminal raw: an OSC that would
# retitle the terminal, a CSI that would clear it, 8-bit controls and pipe
# codes all show as code page 437 glyphs, and nothing of the terminal's
# title or screen outside the program's cells changes.
source "$(dirname "$0")/lib.sh"
export LC_ALL=C.UTF-8

crlf_line() { printf '%s\r\n' "$1"; }
e2e_fresh_folder
{
  printf '\033]2;hacked\007\r\n'        # line 1: retitle
  crlf_line DUNGEON
  printf '\033[2J\033[H\r\n'           # line 3: clear screen, home
  printf "\233\233%s\r\n" 2J            # line 4: 8-bit CSI bytes
  printf '\x01\x10\xb3\xff\r\n'        # line 5: PC glyphs
  tail -n +6 "$SOURCE_DIR/examples/KYT.CFG"
} > "$WORK/KYT.CFG"
before=$(cd "$WORK" && cat ./* | md5sum)

e2e_start
e2e_wait_for "[Hit Enter]" || exit 1
e2e_tmux select-pane -T keep-this-title
e2e_keys Enter
e2e_wait_for "Your Option:" || exit 1
e2e_keys 1
e2e_wait_for "Full Name:" || exit 1
sleep 0.2
row() { e2e_screen | sed -n "${1}p"; }
check_eq "the title is not changed by a file's bytes" "keep-this-title" \
  "$(e2e_tmux display-message -p '#{pane_title}')"
check "the screen was not cleared: the title row stands" \
  bash -c "[ \"\$(tmux -L $E2E_SOCKET capture-pane -p | sed -n 1p)\" = '                   Kytheran #063 Configurator' ]"
# The BEL ends the OSC in the file; on the PC screen byte 7 rings and
# writes nothing, so the value shows without it, and the terminal beeps.
check "ESC shows as its glyph, the OSC as text" grep -qF '←]2;hacked' <<<"$(row 3)"
check "a CSI shows as text" grep -qF '←[2J←[H' <<<"$(row 4)"
check "8-bit CSI bytes show as ¢" grep -qF "¢¢2J" <<<"$(row 4)"
check "PC glyphs of the low bytes" grep -qF '☺►│' <<<"$(row 5)"
check_eq "the bell byte rang the bell" "1" "$(e2e_tmux display-message -p '#{window_bell_flag}')"
e2e_keys q
e2e_wait_for "Your Option:" || exit 1
e2e_keys 0
check_eq "quit: exit 0" "0" "$(e2e_wait_exit)"
check_eq "no file written" "$before" "$(cd "$WORK" && cat ./* | md5sum)"
check_eq "the title still stands after the end" "keep-this-title" \
  "$(e2e_tmux display-message -p '#{pane_title}')"
e2e_finish
