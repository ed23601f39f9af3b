#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Saves as an unprivileged user: a folder that may not be written stops the
# save with error 5 (asked about, then quit) and leaves the files whole; a save keeps every file's
# permission bits and owner; a KYT.CFG that is a symbolic link stays one,
# and the file it names gets the new bytes.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/robustness.sh"
[ "$(id -u)" = 0 ] || { echo "SKIP: needs root to run the program as another user"; exit 77; }
command -v setpriv >/dev/null || { echo "SKIP: setpriv is not installed"; exit 77; }
id nobody >/dev/null 2>&1 || { echo "SKIP: there is no user nobody"; exit 77; }

GROUP=$(id -gn nobody)
chmod 755 "$E2E_DIR"
E2E_AS_USER=nobody

# nobody_folder: a fresh work folder of the samples, all owned by nobody.
nobody_folder() {
  e2e_fresh_folder
  chown -R "nobody:$GROUP" "$WORK"
}
change_and_quit() {
  e2e_start
  make_change || exit 1
  e2e_keys 0
}
modes_and_owners() {  # modes_and_owners FILE...: "name mode owner:group" lines
  local name
  for name in "$@"; do echo "$name $(stat -c '%a %U:%G' "$WORK/$name")"; done
}
inodes() { (cd "$WORK" && stat -c %i "$@"); }
# written_anew OLD FILE...: none of the files is the one it was (every save
# renames a new file over the old one)
written_anew() {
  local old="$1"; shift
  ! grep -qxFf <(echo "$old") <(inodes "$@")
}

# A folder that may not be written, its files writable.
nobody_folder
keep_bytes
chmod 555 "$WORK"
change_and_quit
check "read-only folder: the save asks, naming KYT.CFG" e2e_wait_for "Not saved: KYT.CFG" 5
check "read-only folder: error 5, no file changed" \
  e2e_wait_for "DOS error 5 (file access denied). No file was changed." 1
e2e_keys q
check_eq "read-only folder: Q ends with exit code 5" "5" "$(e2e_wait_exit)"
check "read-only folder: the report names the error and KYT.CFG" \
  e2e_wait_for "kytcfg: run-time error 5 (file access denied) on KYT.CFG" 2
check "read-only folder: all files whole" same_bytes
check_eq "read-only folder: no temporary file left" "" "$(temp_files_left)"

# Each saved file keeps its bits and its owner.
nobody_folder
files=(KYT.CFG KYT.SPL KYT.PVP DUNGEON.MOV RELOG.KYT)
modes=(600 640 604 660 664)
for i in "${!files[@]}"; do chmod "${modes[$i]}" "$WORK/${files[$i]}"; done
before=$(modes_and_owners "${files[@]}")
old_inodes=$(inodes "${files[@]}")
change_and_quit
check_eq "bits kept: exit 0" "0" "$(e2e_wait_exit)"
check_eq "bits kept: line 1 of KYT.CFG is new" "Zed Tester" "$(head -n 1 "$WORK/KYT.CFG" | tr -d '\r')"
check "bits kept: all five files were written anew" written_anew "$old_inodes" "${files[@]}"
check_eq "bits kept: every file's mode and owner as before" "$before" "$(modes_and_owners "${files[@]}")"
check_eq "bits kept: no temporary file left" "" "$(temp_files_left)"

# KYT.CFG as a link, relative and absolute, to a file in another folder.
for kind in relative absolute; do
  nobody_folder
  elsewhere="$E2E_DIR/elsewhere-$RANDOM$RANDOM"
  mkdir "$elsewhere"
  mv "$WORK/KYT.CFG" "$elsewhere/KYT.CFG"
  chmod 640 "$elsewhere/KYT.CFG"
  chown -R "nobody:$GROUP" "$elsewhere"
  if [ "$kind" = relative ]; then link="../$(basename "$elsewhere")/KYT.CFG"; else link="$elsewhere/KYT.CFG"; fi
  ln -s "$link" "$WORK/KYT.CFG"
  cp "$elsewhere/KYT.CFG" "$E2E_DIR/cfg-before"
  change_and_quit
  check_eq "$kind link: exit 0" "0" "$(e2e_wait_exit)"
  check "$kind link: KYT.CFG is still a link" test -L "$WORK/KYT.CFG"
  check_eq "$kind link: naming the same file" "$link" "$(readlink "$WORK/KYT.CFG")"
  check_eq "$kind link: the file it names has the new line 1" "Zed Tester" \
    "$(head -n 1 "$elsewhere/KYT.CFG" | tr -d '\r')"
  check_eq "$kind link: and its other lines" "$(tail -n +2 "$E2E_DIR/cfg-before" | md5sum)" \
    "$(tail -n +2 "$elsewhere/KYT.CFG" | md5sum)"
  check_eq "$kind link: the file it names keeps its bits" "640 nobody:$GROUP" \
    "$(stat -c '%a %U:%G' "$elsewhere/KYT.CFG")"
  check_eq "$kind link: no temporary file left in either folder" "" "$(temp_files_left "$WORK" "$elsewhere")"
done

e2e_finish
