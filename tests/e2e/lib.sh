# SPDX-License-Identifier: MIT
# Helpers for end-to-end tests: the real binary in a tmux pane (80 x 25 unless
# a test asks for another size) on a private server, fixture files in a
# fresh folder, every wait bounded.
# Source it; it cleans up after itself on exit.
set -u

E2E_SOCKET="kyt-e2e-$$-$RANDOM"
E2E_DIR=$(mktemp -d "${TMPDIR:-/tmp}/kytcfg-e2e-XXXXXX")
E2E_FAILURES=0
E2E_FIXTURES="${SOURCE_DIR:?}/tests/e2e/fixtures"

e2e_tmux() { tmux -L "$E2E_SOCKET" -f /dev/null "$@"; }

# e2e_new_session ARGS...: tmux new-session, tried again when the new server
# dies at start (seen now and then under a heavy parallel load).
e2e_new_session() {
  local try
  for try in 1 2 3 4 5; do
    e2e_tmux new-session "$@" 2>/dev/null && return 0
    e2e_tmux kill-server >/dev/null 2>&1
    sleep 0.2
  done
  echo "tmux could not start a session"
  return 1
}

# Every process the test starts carries this mark in its environment (tmux
# hands it on to the panes), so that the end of the test can find any of
# them still running: one that ignores SIGHUP outlives its tmux server.
export KYTCFG_E2E_RUN="$E2E_SOCKET"

# e2e_marked_pids [MARK]: the processes that carry this test's mark (or
# MARK). The test's own shell and its subshells do not: the mark was set
# after the shell had started.
e2e_marked_pids() {
  local file pid mark="${1:-$KYTCFG_E2E_RUN}"
  for file in $(env -u KYTCFG_E2E_RUN grep -lsxz "KYTCFG_E2E_RUN=$mark" /proc/[0-9]*/environ); do
    pid=${file#/proc/}
    echo "${pid%/environ}"
  done
}
e2e_nothing_left() { [ -z "$(e2e_marked_pids)" ]; }

# e2e_end_everything: ends the tmux server, and with it what runs in its
# panes. Whatever is still running after that was left behind by a fault of
# the test or of the program: it is named, killed, and the test fails.
E2E_LEFT_BEHIND=0
e2e_end_everything() {
  e2e_tmux kill-server >/dev/null 2>&1
  e2e_wait_until 3 e2e_nothing_left && return 0
  local left pid
  left=$(e2e_marked_pids)
  [ -n "$left" ] || return 0
  echo "FAIL processes left behind:"
  for pid in $left; do echo "     $pid $(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null)"; done
  kill -KILL $left 2>/dev/null
  e2e_wait_until 3 e2e_nothing_left
  E2E_LEFT_BEHIND=1
}

# The exit trap: a test that left a process behind fails, whatever it said.
e2e_cleanup() {
  e2e_end_everything
  rm -rf "$E2E_DIR"
  [ "$E2E_LEFT_BEHIND" -eq 0 ] || exit 1
}
trap e2e_cleanup EXIT

command -v tmux >/dev/null || { echo "SKIP: tmux is not installed"; exit 77; }

# e2e_fresh_folder [fixture-dir]: an empty work folder, filled with a copy of
# the fixture folder (default: the shipped samples). Prints nothing.
# e2e_latin1_locale: sets LATIN1 to a Latin-1 locale, the machine's or else
# one made here with localedef, and LOCALE_ENV to what a program needs in
# its environment to find it ("" or LOCPATH=...). Says so and returns 1
# when there is none.
e2e_latin1_locale() {
  local name
  LATIN1=""
  LOCALE_ENV=""
  for name in en_US.ISO-8859-1 en_US.iso88591 de_DE.ISO-8859-1 de_DE.iso88591; do
    if LC_ALL=$name locale charmap 2>/dev/null | grep -qx ISO-8859-1; then LATIN1=$name; return 0; fi
  done
  mkdir -p "$E2E_DIR/locales"
  if localedef -i en_US -f ISO-8859-1 "$E2E_DIR/locales/en_US.ISO-8859-1" 2>/dev/null; then
    LATIN1=en_US.ISO-8859-1
    LOCALE_ENV="LOCPATH=$E2E_DIR/locales"
    return 0
  fi
  echo "FAIL no Latin-1 locale, and localedef cannot make one (make deps installs locales)"
  return 1
}

e2e_fresh_folder() {
  WORK="$E2E_DIR/work-$RANDOM$RANDOM"
  mkdir -p "$WORK"
  local from="${1:-$SOURCE_DIR/examples}"
  [ -d "$from" ] && cp -a "$from/." "$WORK/"
  return 0
}

# Set E2E_AS_USER=nobody before e2e_start to run the program as that user
# (root only; the work folder must be theirs).
E2E_AS_USER=""
# Set E2E_STDERR=FILE to have the program's standard error appended to
# FILE instead of the pane, E2E_ENV="NAME=VALUE ..." to add to its
# environment, and E2E_WRAP="COMMAND ARGS" to run it under that command
# (which must exec it, keeping its process).
E2E_STDERR=""
E2E_ENV=""
E2E_WRAP=""

# The pane's size for e2e_start: 80 x 25 unless a test sets another.
E2E_COLUMNS=80
E2E_ROWS=25

# e2e_start [args...]: runs kytcfg in $WORK in a new pane of E2E_COLUMNS x
# E2E_ROWS; its exit code goes to $WORK/.rc when it ends, and the pane
# stays for reading.
e2e_start() {
  e2e_tmux kill-server >/dev/null 2>&1
  rm -f "$WORK/.rc"
  local args=""
  for a in "$@"; do args="$args '$a'"; done
  local runner=""
  [ -n "$E2E_AS_USER" ] && runner="setpriv --reuid=$E2E_AS_USER --regid=$(id -g "$E2E_AS_USER") --clear-groups"
  [ -n "$E2E_ENV" ] && runner="$runner env $E2E_ENV"
  [ -n "$E2E_WRAP" ] && runner="$runner $E2E_WRAP"
  local errors=""
  [ -n "$E2E_STDERR" ] && errors="2>>'$E2E_STDERR'"
  e2e_new_session -d -x "$E2E_COLUMNS" -y "$E2E_ROWS" -c "$WORK" \
    "stty -g > '$WORK/.stty-before'; $runner '$KYTCFG' $args $errors; rc=\$?; stty -g > '$WORK/.stty-after'; echo \$rc > '$WORK/.rc'; sleep 600"
  e2e_tmux set-option -g status off >/dev/null
  e2e_tmux set-option -g escape-time 0 >/dev/null
  e2e_tmux resize-window -x "$E2E_COLUMNS" -y "$E2E_ROWS" >/dev/null 2>&1
}

e2e_screen() { e2e_tmux capture-pane -p; }

# e2e_wait_until SECONDS COMMAND...: runs COMMAND every 50 ms until it
# succeeds (0) or SECONDS have passed (1). Every wait of the tests is one.
e2e_wait_until() {
  local limit="$1" i
  shift
  for ((i = 0; i < limit * 20; i++)); do
    "$@" && return 0
    sleep 0.05
  done
  return 1
}

e2e_screen_has() { e2e_screen | grep -qF -- "$1"; }

# e2e_wait_for TEXT [seconds]: waits until TEXT is on the screen.
e2e_wait_for() {
  e2e_wait_until "${2:-10}" e2e_screen_has "$1" && return 0
  echo "timed out waiting for: $1"; e2e_screen
  return 1
}

# e2e_wait_exit [seconds]: waits for the program to end; prints its exit code.
e2e_wait_exit() {
  if e2e_wait_until "${1:-10}" test -s "$WORK/.rc"; then cat "$WORK/.rc"; return 0; fi
  echo "timeout"
  return 1
}

# e2e_keys KEYS...: tmux key names or literal text (-l for literal).
e2e_keys() { e2e_tmux send-keys "$@"; sleep 0.05; }
e2e_type() { e2e_tmux send-keys -l -- "$1"; sleep 0.05; }

# e2e_seen_screen: the pane in its colours as a person sees it, from
# capture-pane -e: each glyph with its colours and attributes, each blank
# with its background (and, reversed, its foreground) alone, since the
# colour a blank is written in never shows. Blanks at the end of a row are
# left out, as capture-pane leaves out those after its last colour change
# (whose colours it does not tell). A look is written as
# "{fg,bg,bold,blink,reverse}" before the first cell that has it.
e2e_seen_screen() {
  e2e_tmux capture-pane -p -e | awk '
    function reset() { fg = "d"; bg = "d"; bold = 0; blink = 0; rev = 0 }
    function sgr(params,   n, p, k, v) {
      n = split(params, p, ";")
      if (n == 0) { reset(); return }
      for (k = 1; k <= n; k++) {
        v = p[k] == "" ? 0 : p[k] + 0
        if (v == 0) reset()
        else if (v == 1) bold = 1
        else if (v == 22) bold = 0
        else if (v == 5) blink = 1
        else if (v == 25) blink = 0
        else if (v == 7) rev = 1
        else if (v == 27) rev = 0
        else if (v >= 30 && v <= 37) fg = v - 30
        else if (v == 39) fg = "d"
        else if (v >= 40 && v <= 47) bg = v - 40
        else if (v == 49) bg = "d"
        else if (v >= 90 && v <= 97) fg = v - 90 + 8
        else if (v >= 100 && v <= 107) bg = v - 100 + 8
        else if ((v == 38 || v == 48) && p[k + 1] == 5) {
          if (v == 38) fg = p[k + 2]; else bg = p[k + 2]
          k += 2
        } else if ((v == 38 || v == 48) && p[k + 1] == 2) {
          if (v == 38) fg = p[k + 2] ":" p[k + 3] ":" p[k + 4]
          else bg = p[k + 2] ":" p[k + 3] ":" p[k + 4]
          k += 4
        }
      }
    }
    BEGIN { reset(); last = "" }
    {
      line = $0; count = 0; used = 0
      while (length(line) > 0) {
        if (substr(line, 1, 2) == "\033[") {
          end = index(line, "m")
          sgr(substr(line, 3, end - 3))
          line = substr(line, end + 1)
          continue
        }
        c = substr(line, 1, 1); line = substr(line, 2)
        count++
        chars[count] = c
        if (c == " ") looks[count] = "{" (rev ? fg : "-") "," bg ",,," rev "}"
        else looks[count] = "{" fg "," bg "," bold "," blink "," rev "}"
        if (c != " " || rev) used = count
      }
      out = ""
      for (k = 1; k <= used; k++) {
        if (looks[k] != last) out = out looks[k]
        out = out chars[k]; last = looks[k]
      }
      print out
    }'
}

# e2e_row N: row N (1-based) of the pane, trailing blanks removed.
e2e_row() { e2e_screen | sed -n "${1}p" | sed 's/[[:space:]]*$//'; }
# e2e_text_at COLUMN ROW LENGTH
e2e_text_at() { e2e_screen | sed -n "${2}p" | cut -c "$1-$(($1 + $3 - 1))"; }

# e2e_open_field_a: from the start-up screen to the New Line input of the
# main configuration editor's field A (Full Name); 1 when a screen fails to
# come.
e2e_open_field_a() {
  e2e_wait_for "[Hit Enter]" || return 1
  e2e_keys Enter
  e2e_wait_for "Your Option:" || return 1
  e2e_keys 1
  e2e_wait_for "[A]" || return 1
  e2e_keys a
  e2e_wait_for "New Line" || return 1
}

# e2e_set_full_name VALUE: from the start-up screen through field A back to
# the main menu, which then shows the save toggle "ON EXIT"; 1 on a failure.
e2e_set_full_name() {
  e2e_open_field_a || return 1
  e2e_type "$1"
  e2e_keys Enter
  e2e_wait_for "$1" || return 1
  e2e_keys q
  e2e_wait_for "ON EXIT" || return 1
}

# e2e_change_full_name VALUE: the same, ending the test when it fails.
e2e_change_full_name() { e2e_set_full_name "$1" || exit 1; }

check() {  # check DESCRIPTION COMMAND...: counts a failure, goes on
  local what="$1"; shift
  if "$@"; then echo "ok   $what"; else echo "FAIL $what"; E2E_FAILURES=$((E2E_FAILURES + 1)); fi
}
check_eq() {  # check_eq DESCRIPTION EXPECTED ACTUAL
  if [ "$2" = "$3" ]; then echo "ok   $1"; else
    echo "FAIL $1"; echo "     expected: [$2]"; echo "     actual:   [$3]"
    E2E_FAILURES=$((E2E_FAILURES + 1))
  fi
}

e2e_finish() {
  if [ "$E2E_FAILURES" -ne 0 ]; then echo "$E2E_FAILURES check(s) failed"; exit 1; fi
  echo "all checks passed"
  exit 0
}
