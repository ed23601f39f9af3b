#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The terminal presenter through the probe tool in an 80 x 25 pane: glyphs
# of code page 437, colours in ANSI order (16 colours, and bold with 8),
# blink, the cursor, the bell, key decoding, idle waits, the size notice, and
# the terminal given back on Ctrl-C, q, SIGINT, SIGTERM, a crash and a hangup.
source "$(dirname "$0")/lib.sh"

PROBE="${BUILD_DIR:?}/presenter_probe"
[ -x "$PROBE" ] || { echo "SKIP: $PROBE is not built"; exit 77; }

# probe_start [TERM]: runs the probe in a new pane; its pid goes to
# $WORK/.pid, its exit code to $WORK/.rc. The wrapper ignores SIGHUP so that
# it can record the code of a probe whose terminal went away; the sleep that
# keeps the pane for reading takes SIGHUP again, so that it ends with the
# tmux server, and does not start once the terminal is gone.
probe_start() {
  e2e_tmux kill-server >/dev/null 2>&1
  rm -f "$WORK/.rc" "$WORK/.pid"
  e2e_new_session -d -x 80 -y 25 -c "$WORK" \
    "trap '' HUP; ulimit -c 0; stty -g > '$WORK/.stty-before'; TERM=${1:-tmux-256color} sh -c 'echo \$\$ > .pid; exec \"\$0\"' '$PROBE'; rc=\$?; stty -g > '$WORK/.stty-after'; given_back=\$?; echo \$rc > '$WORK/.rc'; [ \$given_back = 0 ] && trap - HUP && sleep 600"
  e2e_tmux set-option -g status off >/dev/null
  e2e_tmux set-option -g escape-time 0 >/dev/null
  e2e_tmux resize-window -x 80 -y 25 >/dev/null 2>&1
  e2e_wait_for "Presenter probe" || exit 1
}

pane() { e2e_tmux display-message -p "$1"; }

# wait_pane FORMAT VALUE [seconds]: waits until the format shows VALUE.
wait_pane() {
  pane_is() { [ "$(pane "$1")" = "$2" ]; }
  e2e_wait_until "${3:-5}" pane_is "$1" "$2" && return 0
  echo "     $1 is $(pane "$1"), not $2"
  return 1
}

# keys_row_after KEYS...: clears the numbers, sends the keys, prints row 12.
keys_row_after() {
  e2e_keys c
  local key
  for key in "$@"; do e2e_keys "$key"; done
  sleep 0.1
  e2e_row 12
}

# cell_styles ROW FIRST COUNT: "fg/bg" of COUNT cells from column FIRST of
# pane row ROW as capture-pane -e shows them (ANSI numbers, "b" before a
# bold foreground, "*" after a blinking cell). The cells must be ASCII.
cell_styles() {
  local line fg=d bg=d bold="" blink="" column=0 i=0 k p rest params out=()
  line=$(e2e_tmux capture-pane -p -e -S $(($1 - 1)) -E $(($1 - 1)))
  while ((i < ${#line})); do
    if [ "${line:i:1}" = $'\e' ]; then
      rest=${line:i+2}
      params=${rest%%m*}
      i=$((i + 3 + ${#params}))
      IFS=';' read -ra ps <<<"$params"
      for ((k = 0; k < ${#ps[@]}; k++)); do
        p=${ps[k]:-0}
        case $p in
          0) fg=d bg=d bold="" blink="" ;;
          1) bold=b ;;
          22) bold="" ;;
          5) blink="*" ;;
          25) blink="" ;;
          3[0-7]) fg=$((p - 30)) ;;
          4[0-7]) bg=$((p - 40)) ;;
          9[0-7]) fg=$((p - 90 + 8)) ;;
          38) fg=${ps[k + 2]}; k=$((k + 2)) ;;
          48) bg=${ps[k + 2]}; k=$((k + 2)) ;;
        esac
      done
      continue
    fi
    column=$((column + 1))
    ((column >= $2 && column < $2 + $3)) && out+=("$bold$fg/$bg$blink")
    i=$((i + 1))
  done
  echo "${out[*]}"
}

# repeat TEXT...: each argument with /BG appended.
with_bg() { local bg=$1 out=() c; shift; for c in "$@"; do out+=("$c/$bg"); done; echo "${out[*]}"; }

PC_IN_ANSI="0 4 2 6 1 5 3 7 8 12 10 14 9 13 11 15"
PC_IN_ANSI_BOLD="0 4 2 6 1 5 3 7 b0 b4 b2 b6 b1 b5 b3 b7"

e2e_fresh_folder /nonexistent
probe_start

# ---- what the screen shows --------------------------------------------------
check_eq "glyphs 0x10 0xB3 0x1B 0xFA 0x82 0xDB, 0x00 and 0xFF blank, 0x7F" \
  "Glyphs: ►│←·é█  ⌂" "$(e2e_row 2)"
check_eq "the controls 0x01-0x1F as PC glyphs" \
  "Controls: ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼" "$(e2e_row 3)"
check_eq "16 colours on black in ANSI order" "$(with_bg 0 $PC_IN_ANSI)" "$(cell_styles 5 12 16)"
check_eq "16 colours on blue (ANSI 4)" "$(with_bg 4 $PC_IN_ANSI)" "$(cell_styles 6 12 16)"
check_eq "16 colours on red (ANSI 1)" "$(with_bg 1 $PC_IN_ANSI)" "$(cell_styles 7 12 16)"
check_eq "16 colours on light grey (ANSI 7)" "$(with_bg 7 $PC_IN_ANSI)" "$(cell_styles 8 12 16)"
check_eq "blinking yellow" "11/0* 11/0* 11/0* 11/0* 11/0*" "$(cell_styles 10 8 5)"
check_eq "the cursor stands at the model's cursor" "2,15" "$(pane '#{cursor_x},#{cursor_y}')"
check_eq "the cursor is visible" "1" "$(pane '#{cursor_flag}')"
check_eq "the alternate screen is on" "1" "$(pane '#{alternate_on}')"
e2e_keys h
check "h hides the cursor" wait_pane '#{cursor_flag}' 0
e2e_keys s
check "s shows it again" wait_pane '#{cursor_flag}' 1
check_eq "no bell yet" "0" "$(pane '#{window_bell_flag}')"
e2e_keys b
check "a bell written to the screen rings the terminal's bell" wait_pane '#{window_bell_flag}' 1

# ---- keys --------------------------------------------------------------------
check_eq "Up, F7, PgDn, Alt-x" "Keys: 0 72 0 65 0 81 0 45" "$(keys_row_after Up F7 NPage M-x)"
check_eq "Esc, Enter, Backspace, Tab, Ctrl-A" "Keys: 27 13 8 9 1" \
  "$(keys_row_after Escape Enter BSpace Tab C-a)"
check_eq "Shift-Tab, Shift-F1, Ctrl-F10, Alt-F12, Alt-1" "Keys: 0 15 0 84 0 103 0 140 0 120" \
  "$(keys_row_after BTab S-F1 C-F10 M-F12 M-1)"
check_eq "Home, End, Ins, Del, Ctrl-Left" "Keys: 0 71 0 79 0 82 0 83 0 115" \
  "$(keys_row_after Home End IC DC C-Left)"
e2e_keys c
e2e_type 'é€a'
check_eq "UTF-8: é is 130, € is dropped" "Keys: 130 97" "$(e2e_row 12)"

# An idle wait naps in poll(): over a second the probe uses next to no
# processor time (a spinning loop would use all of it).
pid=$(cat "$WORK/.pid")
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
before=$(ticks); sleep 1; after=$(ticks)
check "an idle wait costs no processor ($((after - before)) ticks in 1 s)" test $((after - before)) -le 20

# ---- the size notice -----------------------------------------------------------
screen_before=$(e2e_screen)
typed_before=$(e2e_row 13 | sed -n 's/^Typed: //p')
e2e_tmux resize-window -x 60 -y 20
check "a small terminal shows the size needed" e2e_wait_for "Needed: 80 x 24" 5
check "and the size it has" e2e_wait_for "Now:    60 x 20" 5
e2e_keys z
e2e_type "yx"
e2e_tmux resize-window -x 70 -y 22
check "the notice follows a resize" e2e_wait_for "Now:    70 x 22" 5
e2e_tmux resize-window -x 80 -y 25
check "big enough again: the screen as it was" e2e_wait_for "Presenter probe" 5
sleep 0.2
check_eq "the whole screen is back; keys typed meanwhile were dropped" "$screen_before" "$(e2e_screen)"
# They are counted all the same (the idle limit counts them as activity):
# the next key read shows three more keys typed than before, and itself.
e2e_keys c
check "the keys dropped behind the notice were counted as typed" \
  e2e_wait_for "Typed: $((typed_before + 4))" 5

# ---- Ctrl-C and the terminal given back ------------------------------------------
e2e_keys C-c
check_eq "Ctrl-C ends with 255" "255" "$(e2e_wait_exit)"
check_eq "the terminal modes are as before" "$(cat "$WORK/.stty-before")" "$(cat "$WORK/.stty-after" 2>/dev/null)"
check "the alternate screen is left" wait_pane '#{alternate_on}' 0
check "the cursor is visible" wait_pane '#{cursor_flag}' 1
check_eq "the final screen stays: row 1" "Presenter probe" "$(e2e_row 1)"
check_eq "the final screen stays: glyphs" "Glyphs: ►│←·é█  ⌂" "$(e2e_row 2)"
check_eq "the final screen stays: colours" "$(with_bg 0 $PC_IN_ANSI)" "$(cell_styles 5 12 16)"
check_eq "the final screen stays down to the cursor's row" ">" "$(e2e_row 16)"

# ---- 8 colours: the bright half in bold; q ends with 0 ---------------------------
probe_start screen
check_eq "8 colours: the bright half is bold" "$(with_bg 0 $PC_IN_ANSI_BOLD)" "$(cell_styles 5 12 16)"
e2e_keys q
check_eq "q ends with 0" "0" "$(e2e_wait_exit)"
check_eq "q: the terminal modes are as before" "$(cat "$WORK/.stty-before")" "$(cat "$WORK/.stty-after" 2>/dev/null)"

# Ctrl-C still ends the program while the size notice shows.
probe_start
e2e_tmux resize-window -x 60 -y 20
e2e_wait_for "Needed: 80 x 24" 5 || exit 1
e2e_keys C-c
check_eq "Ctrl-C behind the size notice ends with 255" "255" "$(e2e_wait_exit)"
check "behind the notice: the alternate screen is left" wait_pane '#{alternate_on}' 0

# ---- signals -------------------------------------------------------------------------
for signal in INT:255 TERM:143; do
  probe_start
  kill "-${signal%%:*}" "$(cat "$WORK/.pid")"
  check_eq "SIG${signal%%:*} ends with ${signal##*:}" "${signal##*:}" "$(e2e_wait_exit)"
  check_eq "SIG${signal%%:*}: the terminal modes are as before" \
    "$(cat "$WORK/.stty-before")" "$(cat "$WORK/.stty-after" 2>/dev/null)"
  check "SIG${signal%%:*}: the alternate screen is left" wait_pane '#{alternate_on}' 0
  check "SIG${signal%%:*}: the final screen stays" e2e_wait_for "Presenter probe" 2
done

# A crash gives the terminal back, removes the pending temporary files and
# ends as the signal does.
probe_start
e2e_keys t
check "t creates a temporary file" test -f "$WORK/probe.tmp"
kill -SEGV "$(cat "$WORK/.pid")"
check_eq "SIGSEGV ends as SIGSEGV does" "139" "$(e2e_wait_exit)"
check_eq "SIGSEGV: the terminal modes are as before" \
  "$(cat "$WORK/.stty-before")" "$(cat "$WORK/.stty-after" 2>/dev/null)"
check "SIGSEGV: the alternate screen is left" wait_pane '#{alternate_on}' 0
check "SIGSEGV: the cursor is visible" wait_pane '#{cursor_flag}' 1
check "SIGSEGV: the temporary file is removed" test ! -e "$WORK/probe.tmp"

# The terminal goes away: the pane is killed (its terminal closed, SIGHUP
# sent). The probe ends at once with 129 instead of reading a dead terminal.
probe_start
pid=$(cat "$WORK/.pid")
e2e_tmux new-window -d "sleep 600"  # keeps the server
e2e_tmux kill-pane -t :0.0
check_eq "a hangup ends with 129" "129" "$(e2e_wait_exit)"
check "the probe is gone" bash -c "! kill -0 $pid 2>/dev/null"

e2e_finish
