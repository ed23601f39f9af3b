#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A save onto a disk that is really full: the script files on a small
# tmpfs, the rest of it taken by a filler file, a change, quit. With no room
# for the first new file, or room for only some of the five, the save says
# on rows 21-24 that it failed with error 101 on the file that did not fit,
# and no file changed; Q then ends the program with 101, the report
# readable on screen after the end, all files keep their old bytes and no
# temporary file is left. With room for all five the same save succeeds
# (so the room left is what decides); so does R once the filler is gone. A
# file system mounted read-only stops the save with error 5.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/robustness.sh"
[ "$(id -u)" = 0 ] || { echo "SKIP: mounting a tmpfs needs root"; exit 77; }

PAGE=$(getconf PAGESIZE)
STATE="$E2E_DIR/state"  # off the full disk: the pane's shell writes the exit code here
mkdir -p "$STATE"
MOUNTED=""

unmount_work() {
  [ -n "$MOUNTED" ] || return 0
  e2e_end_everything
  e2e_wait_until 5 umount "$MOUNTED" 2>/dev/null
  mountpoint -q "$MOUNTED" && umount -l "$MOUNTED"
  MOUNTED=""
}
trap 'unmount_work; e2e_cleanup' EXIT

# small_disk_folder: $WORK on a fresh tmpfs of 16 pages (64k with pages of
# 4k) holding the samples; skips the test when mounting is refused.
small_disk_folder() {
  unmount_work
  e2e_fresh_folder "$E2E_DIR/no-such-fixture"
  local why
  if ! why=$(mount -t tmpfs -o "size=$((16 * PAGE)),mode=755" kytcfg-e2e "$WORK" 2>&1); then
    echo "SKIP: cannot mount a tmpfs here (needs CAP_SYS_ADMIN): $why"
    exit 77
  fi
  MOUNTED="$WORK"
  cp -a "$SOURCE_DIR/examples/." "$WORK/"
}

# fill_leaving PAGES: a filler file takes all room but that many pages.
fill_leaving() {
  dd if=/dev/zero of="$WORK/FILLER" bs="$PAGE" 2>/dev/null
  truncate -s "-$(($1 * PAGE))" "$WORK/FILLER"
}
bytes_free() { echo $(($(stat -f -c '%a * %S' "$WORK"))); }

# Like e2e_start, with the exit code kept off the full disk.
start_on_small_disk() {
  e2e_tmux kill-server >/dev/null 2>&1
  rm -f "$STATE/rc"
  e2e_new_session -d -x 80 -y 25 -c "$WORK" "'$KYTCFG'; echo \$? > '$STATE/rc'; sleep 600"
  e2e_tmux set-option -g status off >/dev/null
  e2e_tmux set-option -g escape-time 0 >/dev/null
  e2e_tmux resize-window -x 80 -y 25 >/dev/null 2>&1
}
wait_exit_code() {
  if e2e_wait_until 10 test -s "$STATE/rc"; then cat "$STATE/rc"; return 0; fi
  echo "timeout"
}

# pages left free | the file that does not fit ("" when all five fit), in
# the order of the save; the movement file is written under the name
# "<name>.mov", which finds DUNGEON.MOV as names match in any case. The
# sixth page is the journal of the set, written before any file is replaced
# (its failure is reported on the set's first file).
cases=(
  "0|KYT.CFG"
  "1|KYT.SPL"
  "2|KYT.PVP"
  "3|DUNGEON.mov"
  "4|RELOG.KYT"
  "5|KYT.CFG"
  "6|"
)

for entry in "${cases[@]}"; do
  IFS='|' read -r pages failing <<<"$entry"
  small_disk_folder
  keep_bytes
  start_on_small_disk
  make_change || exit 1
  fill_leaving "$pages"
  check_eq "$pages page(s) free: the disk holds no more" "$((pages * PAGE))" "$(bytes_free)"
  e2e_keys 0
  if [ -z "$failing" ]; then
    check_eq "$pages page(s) free: the save succeeds, exit 0" "0" "$(wait_exit_code)"
    check "$pages page(s) free: Changes saved." e2e_wait_for "Changes saved." 2
    check_eq "$pages page(s) free: line 1 of KYT.CFG is new" "Zed Tester" "$(head -n 1 "$WORK/KYT.CFG" | tr -d '\r')"
  else
    check "$pages page(s) free: the save says what failed" e2e_wait_for "Not saved: $failing" 5
    check "$pages page(s) free: error 101, no file changed" \
      e2e_wait_for "DOS error 101 (disk write error). No file was changed." 1
    check "$pages page(s) free: all files hold their old bytes while it asks" same_bytes
    check_eq "$pages page(s) free: no temporary file while it asks" "" "$(temp_files_left)"
    e2e_keys q
    check_eq "$pages page(s) free: Q ends with exit code 101" "101" "$(wait_exit_code)"
    check "$pages page(s) free: the report names the error and $failing" \
      e2e_wait_for "kytcfg: run-time error 101 (disk write error) on $failing" 2
    check "$pages page(s) free: no 'Changes saved.'" bash -c "! tmux -L $E2E_SOCKET capture-pane -p | grep -q 'Changes saved.'"
    check "$pages page(s) free: all files hold their old bytes" same_bytes
  fi
  check_eq "$pages page(s) free: no temporary file left" "" "$(temp_files_left)"
done

# Room made while the prompt waits: R saves.
small_disk_folder
start_on_small_disk
make_change || exit 1
fill_leaving 0
e2e_keys 0
e2e_wait_for "Not saved: KYT.CFG" 5 || exit 1
rm -f "$WORK/FILLER"
e2e_keys r
check_eq "room made: R saves, exit 0" "0" "$(wait_exit_code)"
check "room made: Changes saved." e2e_wait_for "Changes saved." 2
check_eq "room made: line 1 of KYT.CFG is new" "Zed Tester" "$(head -n 1 "$WORK/KYT.CFG" | tr -d '\r')"
check_eq "room made: no temporary file left" "" "$(temp_files_left)"

small_disk_folder
keep_bytes
start_on_small_disk
make_change || exit 1
mount -o remount,ro "$WORK" || { echo "FAIL cannot remount $WORK read-only"; exit 1; }
e2e_keys 0
check "read-only file system: the save asks" \
  e2e_wait_for "DOS error 5 (file access denied). No file was changed." 5
e2e_keys q
check_eq "read-only file system: Q ends with exit code 5" "5" "$(wait_exit_code)"
check "read-only file system: the report names the error and KYT.CFG" \
  e2e_wait_for "kytcfg: run-time error 5 (file access denied) on KYT.CFG" 2
check "read-only file system: all files hold their old bytes" same_bytes

e2e_finish
