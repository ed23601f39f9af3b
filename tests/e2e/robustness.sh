# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Shared by the robustness tests (signals, hangup, resize, disk full,
# permissions): a change that a normal quit would save, the program's own
# process inside the pane, and what must hold after any road out.
# Source it after lib.sh.

movement_name() { head -n 2 "$WORK/KYT.CFG" | tail -n 1 | tr -d '\r'; }
script_file_names() { echo KYT.CFG KYT.SPL KYT.PVP "$(movement_name).MOV" RELOG.KYT KYT.HLP; }

# keep_bytes: copies the six files aside; same_bytes then compares them,
# byte for byte, with what the folder holds now.
keep_bytes() {
  KEPT="$E2E_DIR/kept-$RANDOM$RANDOM"
  mkdir -p "$KEPT"
  local name
  for name in $(script_file_names); do cp -p "$WORK/$name" "$KEPT/$name"; done
}
same_bytes() {
  local name
  for name in $(cd "$KEPT" && ls -A); do
    cmp -s "$KEPT/$name" "$WORK/$name" || { echo "     $name differs"; return 1; }
  done
}

# temp_files_left [folder...]: the names of temporary files of a save
# (".KYT.CFG~kytcfg-<pid>") in the folders, default $WORK; empty when none.
temp_files_left() {
  local folder
  for folder in "${@:-$WORK}"; do find "$folder" -maxdepth 1 -name '*~kytcfg-*' -printf '%f\n'; done
}

# held_at_rename AFTER LOG [SECONDS]: a command prefix that runs a program
# with its renames traced into LOG and the one after the first AFTER held
# up for SECONDS (60 by default) before it is made, long enough for a test
# to kill or signal the program there. strace -D runs the tracer apart, so
# that the program keeps the process and the parent it was started with
# (a parent that never reaps it keeps it a zombie). rename_held AFTER LOG:
# true once the program stands at that rename (strace logs a call as it
# begins, and the held one never ends before its time).
held_at_rename() {
  local calls=rename,renameat,renameat2
  echo "strace -D -qq -o $2 -e trace=$calls -e inject=$calls:delay_enter=$((${3:-60} * 1000000)):when=$(($1 + 1))"
}
rename_held() { [ "$(grep -c '^rename' "$2" 2>/dev/null)" -gt "$1" ]; }
# kill_held PID: SIGKILL for a program held at a rename, then for its
# tracer. The killed program stops once more on its way out, for the
# tracer to see its end, and strace answers no event of a program while it
# sits in the delay it gives that program: the program would stay there
# the whole delay. Once the tracer is gone the kernel lets the program end
# (without the rename: it is past it, in its exit).
kill_held() {
  local tracer
  tracer=$(awk '$1 == "TracerPid:" { print $2 }' "/proc/$1/status" 2>/dev/null)
  kill -KILL "$1" 2>/dev/null
  [ "${tracer:-0}" -gt 0 ] && kill -KILL "$tracer" 2>/dev/null
  return 0
}

# make_change: from the start-up screen to the main menu with line 1 of
# KYT.CFG changed to "Zed Tester", so that quitting would save.
make_change() { e2e_set_full_name "Zed Tester"; }

# program_pid: the process of the binary among the pane shell's children
# (the one whose executable is $KYTCFG); waits up to 5 s for it.
program_pid() {
  local binary pane child i
  binary=$(readlink -f "$KYTCFG")
  for ((i = 0; i < 100; i++)); do
    pane=$(e2e_tmux display -p '#{pane_pid}' 2>/dev/null)
    for child in $(pgrep -P "${pane:-0}"); do
      if [ "$(readlink "/proc/$child/exe" 2>/dev/null)" = "$binary" ]; then echo "$child"; return 0; fi
    done
    sleep 0.05
  done
  echo "no process of $binary in the pane" >&2
  return 1
}

# wait_gone PID SECONDS: true once the process has ended (a zombie counts as
# ended), false when it still runs after SECONDS.
wait_gone() {
  local pid="$1" limit="$2" i state
  for ((i = 0; i < limit * 50; i++)); do
    state=$(awk '{ print $3 }' "/proc/$pid/stat" 2>/dev/null)
    [ -z "$state" ] || [ "$state" = Z ] && return 0
    sleep 0.02
  done
  return 1
}

# check_terminal_given_back WHAT: after the program ended, the pane's
# terminal modes are those it had before, on the normal screen, with the
# cursor visible and no mouse reports asked for.
check_terminal_given_back() {
  e2e_wait_until 5 test -s "$WORK/.stty-after"
  check_eq "$1: terminal modes as before (stty -g)" "$(cat "$WORK/.stty-before")" \
    "$(cat "$WORK/.stty-after" 2>/dev/null)"
  check_eq "$1: normal screen (no alternate screen)" "0" "$(e2e_tmux display -p '#{alternate_on}')"
  check_eq "$1: cursor visible" "1" "$(e2e_tmux display -p '#{cursor_flag}')"
  check_eq "$1: mouse reports off" "0 0" "$(e2e_tmux display -p '#{mouse_any_flag} #{mouse_sgr_flag}')"
}
