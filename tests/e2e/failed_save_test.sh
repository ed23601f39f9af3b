#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A save that cannot be done, as an unprivileged user, loses no edit: a
# read-only KYT.SPL, and a folder with the sticky bit where one file is
# another user's. The quit shows on rows 21-24 what failed, under the
# menu; no file is changed; R tries again, M goes back to the menu with the
# change kept, Q ends with the error number and the report on stderr.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/robustness.sh"
[ "$(id -u)" = 0 ] || { echo "SKIP: needs root to run the program as another user"; exit 77; }
command -v setpriv >/dev/null || { echo "SKIP: setpriv is not installed"; exit 77; }
id nobody >/dev/null 2>&1 || { echo "SKIP: there is no user nobody"; exit 77; }
GROUP=$(id -gn nobody)

# Everything in the folder that is not one of the six files (nor the
# pane's own .rc and .stty files): temporaries, journals, recovery files.
# The five files, their NAME.old kept by a save, and the runner's own.
others() {
  (cd "$WORK" && ls -A | grep -vE '^((KYT\.(CFG|SPL|PVP)|RELOG\.KYT|DUNGEON\.MOV)(\.old)?|KYT\.HLP|\.rc|\.stty-(before|after))$')
}
prompt_rows() { for row in 21 22 23 24; do e2e_row "$row"; done; }

chmod 755 "$E2E_DIR"
E2E_AS_USER=nobody

# ---- a read-only KYT.SPL: Q ends with 5 ------------------------------------
e2e_fresh_folder
chown -R "nobody:$GROUP" "$WORK"
chmod 444 "$WORK/KYT.SPL"
keep_bytes
e2e_start
make_change || exit 1
menu_rows=$(e2e_screen | sed -n 1,19p)
e2e_keys 0
check "read-only KYT.SPL: the save says what failed" e2e_wait_for "Not saved: KYT.SPL" 5
check_eq "read-only KYT.SPL: rows 21-24" \
  "$(printf '%s\n' "Not saved: KYT.SPL" "DOS error 5 (file access denied). No file was changed." \
    "(R) Try again   (M) Back to the menu   (Q) Quit without saving" "Your Option:")" "$(prompt_rows)"
check_eq "read-only KYT.SPL: the menu stands above it" "$menu_rows" "$(e2e_screen | sed -n 1,19p)"
check "read-only KYT.SPL: the program goes on" test ! -s "$WORK/.rc"
check "read-only KYT.SPL: no file changed" same_bytes
e2e_keys r
sleep 0.3
check "read-only KYT.SPL: R fails again, still asking" e2e_wait_for "Not saved: KYT.SPL" 2
e2e_keys q
check_eq "read-only KYT.SPL: Q ends with exit code 5" "5" "$(e2e_wait_exit)"
check "read-only KYT.SPL: the report names the error and the file" \
  e2e_wait_for "kytcfg: run-time error 5 (file access denied) on KYT.SPL" 2
check "read-only KYT.SPL: the farewell, no 'Changes saved.'" bash -c \
  "tmux -L $E2E_SOCKET capture-pane -p | grep -q 'Thanks for using KYT' && ! tmux -L $E2E_SOCKET capture-pane -p | grep -q 'Changes saved.'"
check "read-only KYT.SPL: all five files as they were" same_bytes
check_eq "read-only KYT.SPL: no temporary or recovery file" "" "$(others)"

# ---- the same, mended while the prompt waits: R saves ----------------------
e2e_fresh_folder
chown -R "nobody:$GROUP" "$WORK"
chmod 444 "$WORK/KYT.SPL"
e2e_start
make_change || exit 1
e2e_keys 0
e2e_wait_for "Not saved: KYT.SPL" 5 || exit 1
e2e_keys m
check "back to the menu: the change is still to be saved" e2e_wait_for "ON EXIT" 2
check_eq "back to the menu: rows 21-24 are blank again" "$(printf '\n\n\n')" "$(prompt_rows)"
e2e_keys 0
e2e_wait_for "Not saved: KYT.SPL" 5 || exit 1
chmod 644 "$WORK/KYT.SPL"
e2e_keys r
check_eq "mended: R saves, exit code 0" "0" "$(e2e_wait_exit)"
check "mended: Changes saved." e2e_wait_for "Changes saved." 2
check_eq "mended: line 1 of KYT.CFG is new" "Zed Tester" "$(head -n 1 "$WORK/KYT.CFG" | tr -d '\r')"
check_eq "mended: nothing else left" "" "$(others)"

# ---- a sticky folder: no file is replaced before the one that may not be ---
# The folder is root's with the sticky bit, every file nobody's but the
# movement file, root's and writable by all: nobody may write it, but not
# replace it. On main three files were replaced before the rename failed.
e2e_fresh_folder
chown -R "nobody:$GROUP" "$WORK"
chown root:root "$WORK" "$WORK/DUNGEON.MOV"
chmod 1777 "$WORK"
chmod 666 "$WORK/DUNGEON.MOV"
keep_bytes
e2e_start
make_change || exit 1
e2e_keys 0
check "sticky folder: the save says what failed (the name it writes)" e2e_wait_for "Not saved: DUNGEON.mov" 5
check "sticky folder: error 5" e2e_wait_for "DOS error 5 (file access denied). No file was changed." 1
check "sticky folder: all five files as they were" same_bytes
check_eq "sticky folder: no temporary file" "" "$(others)"
e2e_keys q
check_eq "sticky folder: Q ends with 5" "5" "$(e2e_wait_exit)"
check "sticky folder: still all five as they were" same_bytes

e2e_finish
