# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Helpers of the editors' end-to-end tests; source it after lib.sh.
# The pane is read as UTF-8 so that a screen cell is one character of a row
# (the cut marker and the line glyphs are several bytes each).
export LC_ALL=C.UTF-8

# wait_row ROW TEXT [seconds]: waits until row ROW is exactly TEXT (trailing
# blanks aside); prints the row and the screen when it does not come.
screen_lacks() { ! e2e_screen_has "$1"; }
row_is() { [ "$(e2e_row "$1")" = "$2" ]; }
wait_row() {
  local row="$1" text="$2"
  e2e_wait_until "${3:-5}" row_is "$row" "$text" && return 0
  echo "     row $row expected: [$text]"
  echo "     row $row actual:   [$(e2e_row "$row")]"
  e2e_screen
  return 1
}

# wait_gone TEXT [seconds]: waits until TEXT is no longer on the screen.
wait_gone() {
  local text="$1"
  e2e_wait_until "${2:-5}" screen_lacks "$text" && return 0
  echo "timed out waiting for this to go: $text"; e2e_screen
  return 1
}

# cells COLUMN ROW LENGTH: LENGTH screen cells of row ROW from COLUMN.
cells() {
  local line
  line=$(e2e_screen | sed -n "${2}p")
  printf '%s' "${line:$(($1 - 1)):$3}"
}

# pad WIDTH TEXT: TEXT right-aligned in WIDTH cells, as a field shows a
# value shorter than its column.
pad() { printf "%$1s" "$2"; }

# open_main_menu: kytcfg started in $WORK, past the start-up pause.
open_main_menu() {
  e2e_start
  e2e_wait_for "[Hit Enter]" || return 1
  e2e_keys Enter
  e2e_wait_for "Your Option:"
}

# edit_field KEY TEXT: opens the field of KEY, types TEXT and Enter, and
# waits until the editor has drawn its screen again.
edit_field() {
  e2e_keys "$1"
  e2e_wait_for "New Line (or hit ENTER to keep):" || return 1
  e2e_type "$2"
  e2e_keys Enter
  wait_gone "New Line (or hit ENTER to keep):"
}

# quit_saving DESCRIPTION: from the main menu after a change, 0 quits; the
# exit code is 0 and the save is reported.
quit_saving() {
  check "$1: option 6 reads ON EXIT" e2e_wait_for "(  ON EXIT   )" 3
  e2e_keys 0
  check_eq "$1: exit code 0" "0" "$(e2e_wait_exit)"
  check "$1: Changes saved. is shown" e2e_wait_for "Changes saved." 2
}

# give_up WHAT: a step a case cannot go on without failed; counts it.
give_up() { echo "FAIL $1"; E2E_FAILURES=$((E2E_FAILURES + 1)); }

# expect_copy: a copy of $WORK as it is now, in $EXPECTED, to be edited into
# what the folder must hold after the run.
expect_copy() {
  EXPECTED="$E2E_DIR/expected-$RANDOM$RANDOM"
  mkdir -p "$EXPECTED"
  cp -a "$WORK/." "$EXPECTED/"
}

# expect_previous_set [MOVEMENT]: a save keeps the set it replaced as
# NAME.old beside each of its five files (the movement file MOVEMENT,
# DUNGEON.MOV by default; none for a file the save creates). Call it on
# the fresh copy, before the edits.
expect_previous_set() {
  local name
  for name in KYT.CFG KYT.SPL KYT.PVP "${1:-DUNGEON.MOV}" RELOG.KYT; do
    [ -f "$EXPECTED/$name" ] && cp -p "$EXPECTED/$name" "$EXPECTED/$name.old"
  done
  return 0
}

# set_line FILE N TEXT: line N of the CR LF file FILE becomes TEXT. Every
# other line keeps its bytes, a CR inside a line included.
set_line() {
  LINE_TEXT="$3" awk -v n="$2" 'NR == n { print ENVIRON["LINE_TEXT"] "\r"; next } { print }' \
    "$1" >"$1.new" && mv "$1.new" "$1"
}

# folder_names DIR: the names of the files in DIR, one a line, without the
# runner's own .rc and .stty-* files.
folder_names() {
  local f
  for f in "$1"/* "$1"/.[!.]*; do
    [ -e "$f" ] || continue
    case "${f##*/}" in .rc | .stty-*) ;; *) echo "${f##*/}" ;; esac
  done | LC_ALL=C sort
}

# same_folder DIR: $WORK holds exactly the files of DIR, byte for byte; tells
# which differ and where.
same_folder() {
  local f status=0
  if [ "$(folder_names "$1")" != "$(folder_names "$WORK")" ]; then
    echo "     files expected: $(folder_names "$1" | tr '\n' ' ')"
    echo "     files found:    $(folder_names "$WORK" | tr '\n' ' ')"
    status=1
  fi
  for f in $(folder_names "$1"); do
    [ -f "$WORK/$f" ] || continue
    cmp -- "$1/$f" "$WORK/$f" 2>&1 | sed 's/^/     /' || true
    cmp -s -- "$1/$f" "$WORK/$f" || status=1
  done
  return $status
}
