#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The road back from an end not chosen, as a user meets it: a run ended by
# SIGTERM keeps its edits in KYT.CFG.save; the next start offers it after
# the start-up pause. R brings every kept edit back on the screens and 0
# saves them and removes the recovery file; K keeps it, D deletes it. Files
# that only look like recovery files (a link to a file outside, a FIFO, a
# folder, another user's) are named and left alone, never followed or read.
# At 80 x 24 the whole offer stands on the screen. Ten hangups in a row
# keep ten recovery files; a change that none can keep is said to be lost,
# with an exit code that does not say "kept".
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/robustness.sh"

# killed_with_edits: a run that changes the handle and the password, then
# ends on SIGTERM (143), leaving KYT.CFG.save.
killed_with_edits() {
  e2e_start
  e2e_wait_for "[Hit Enter]" || return 1
  e2e_keys Enter
  e2e_wait_for "Your Option:" || return 1
  e2e_keys 1
  e2e_wait_for "[E]" || return 1
  e2e_keys e
  e2e_wait_for "New Line" || return 1
  e2e_type "Morwen"
  e2e_keys Enter
  e2e_wait_for "Morwen" || return 1
  e2e_keys f
  e2e_wait_for "New Line" || return 1
  e2e_type "s3cret"
  e2e_keys Enter q
  e2e_wait_for "ON EXIT" || return 1
  kill -TERM "$(program_pid)"
  [ "$(e2e_wait_exit)" = 143 ] && [ -f "$WORK/KYT.CFG.save" ]
}

# to_offer: a new start, through the start-up pause to the offer.
to_offer() {
  e2e_start
  e2e_wait_for "[Hit Enter]" || return 1
  e2e_keys Enter
  e2e_wait_for "Recovery Files"
}

# on_screen LINE: LINE is a whole row of the pane (trailing blanks aside).
on_screen() { e2e_screen | sed 's/[[:space:]]*$//' | grep -qxF -- "$1"; }
line_of() { sed -n "${2}p" "$WORK/$1" | tr -d '\r'; }
saves_left() { (cd "$WORK" && ls -A | grep '\.save' | tr '\n' ' ' | sed 's/ $//'); }

# --- R, then 0: the edits come back and are saved; the file goes.
e2e_fresh_folder
keep_bytes
check "SIGTERM keeps the edits" killed_with_edits
check "the offer follows the start-up pause" to_offer
check_eq "it names the file and what differs" "  KYT.CFG.save: 2 lines differ from KYT.CFG" "$(e2e_row 7)"
check_eq "and asks" "(R) Take them into this run  (K) Keep them for later  (D) Delete them" \
  "$(e2e_row 19)"
e2e_keys r
check "R: the menu will save on exit" e2e_wait_for "(  ON EXIT   )"
e2e_keys 1
check "the editor shows the handle kept" e2e_wait_for "Handle:                    Morwen"
check_eq "the password kept, as stars" "******" "$(e2e_row 5 | grep -o '[*]*$')"
e2e_keys q
e2e_wait_for "Your Option:" >/dev/null
e2e_keys 0
check_eq "0: the program ends" 0 "$(e2e_wait_exit)"
check "and says the changes were saved" e2e_screen_has "Changes saved."
check_eq "the handle is in KYT.CFG" "Morwen" "$(line_of KYT.CFG 5)"
check_eq "the password is in KYT.CFG" "s3cret" "$(line_of KYT.CFG 6)"
check_eq "the recovery file is gone" "" "$(saves_left)"

# --- K keeps the file and changes nothing; D deletes it and says so.
e2e_fresh_folder
keep_bytes
check "SIGTERM keeps the edits (K)" killed_with_edits
check "the offer (K)" to_offer
e2e_keys k
check "K: the menu, nothing to save" e2e_wait_for "(            )"
e2e_keys 0
check_eq "K: ends with 0" 0 "$(e2e_wait_exit)"
check "K: no script file changed" same_bytes
check_eq "K: the recovery file stays" "KYT.CFG.save" "$(saves_left)"
check "the offer again (D)" to_offer
e2e_keys d
check "D: says what it deleted" e2e_wait_for "Deleted 1 of 1 recovery file."
e2e_keys Enter
check "D: then the menu" e2e_wait_for "(            )"
e2e_keys 0
check_eq "D: ends with 0" 0 "$(e2e_wait_exit)"
check_eq "D: the recovery file is gone" "" "$(saves_left)"
check "D: no script file changed" same_bytes

# --- Files that are not kytcfg's: named, never opened through a link,
# never read, never removed, whatever the answer.
e2e_fresh_folder
keep_bytes
check "SIGTERM keeps the edits (hostile)" killed_with_edits
printf 'outside\r\n' >"$E2E_DIR/outside"
ln -s "$E2E_DIR/outside" "$WORK/KYT.SPL.save"
mkfifo "$WORK/KYT.PVP.save"
mkdir "$WORK/RELOG.KYT.save"
owner_case=""
if [ "$(id -u)" = 0 ]; then
  cp "$WORK/KYT.CFG.save" "$WORK/KYT.CFG.save.2"
  chown nobody "$WORK/KYT.CFG.save.2"
  owner_case=yes
else
  echo "     (not root: the case of another user's file is left out)"
fi
E2E_STRACE="$E2E_DIR/strace"
if command -v strace >/dev/null; then
  KYTCFG_RUN="$KYTCFG"
  wrapper="$E2E_DIR/traced-kytcfg"
  printf '#!/bin/sh\nexec strace -f -y -qq -e trace=openat,read,unlink,unlinkat -o %q %q "$@"\n' \
    "$E2E_STRACE" "$KYTCFG_RUN" >"$wrapper"
  chmod +x "$wrapper"
  KYTCFG="$wrapper"
fi
check "the offer (hostile)" to_offer
check "kytcfg's own is offered first" on_screen "  KYT.CFG.save: 2 lines differ from KYT.CFG"
check "the link is named" on_screen "  KYT.SPL.save: a symbolic link, left alone"
check "the FIFO is named" on_screen "  KYT.PVP.save: not a regular file, left alone"
check "the folder is named" on_screen "  RELOG.KYT.save: a folder, left alone"
if [ -n "$owner_case" ]; then
  check "the other user's file is named" on_screen "  KYT.CFG.save.2: another user's file, left alone"
fi
e2e_keys d
check "D (hostile): says what it deleted" e2e_wait_for "Deleted 1 of 1 recovery file."
e2e_keys Enter
e2e_wait_for "Your Option:" >/dev/null
e2e_keys 0
check_eq "D (hostile): ends with 0" 0 "$(e2e_wait_exit)"
[ -n "$owner_case" ] && left="KYT.CFG.save.2 KYT.PVP.save KYT.SPL.save" || left="KYT.PVP.save KYT.SPL.save"
check_eq "D (hostile): only kytcfg's own file is gone" "$left" \
  "$(cd "$WORK" && ls -A | grep '\.save' | grep -v RELOG | tr '\n' ' ' | sed 's/ $//')"
check "D (hostile): the folder stays" test -d "$WORK/RELOG.KYT.save"
check "D (hostile): the link stays a link" test -L "$WORK/KYT.SPL.save"
check_eq "D (hostile): the file outside is untouched" "outside" "$(tr -d '\r' <"$E2E_DIR/outside")"
check "D (hostile): no script file changed" same_bytes
if [ -f "$E2E_STRACE" ]; then
  KYTCFG="$KYTCFG_RUN"
  check_eq "the link was never opened but refused" "" \
    "$(grep 'KYT.SPL.save' "$E2E_STRACE" | grep openat | grep -v 'O_NOFOLLOW.*ELOOP')"
  check_eq "nothing outside was opened" "" "$(grep -F "$E2E_DIR/outside" "$E2E_STRACE")"
  check_eq "the FIFO was never read" "" "$(grep -E 'read\([0-9]+<[^>]*KYT.PVP.save>' "$E2E_STRACE")"
  check_eq "no file not kytcfg's was removed" "" \
    "$(grep -E 'unlink' "$E2E_STRACE" | grep -E 'KYT.SPL|KYT.PVP|RELOG.KYT.save|save\.2')"
else
  echo "     (no strace: the system calls are not looked at)"
fi

# --- At 80 x 24 the offer shows whole: title to "Your Option:".
e2e_fresh_folder
check "SIGTERM keeps the edits (24 rows)" killed_with_edits
E2E_ROWS=24
check "the offer (24 rows)" to_offer
check_eq "row 1 is the title" "                   Kytheran #063 Configurator" "$(e2e_row 1)"
check_eq "row 19 the choices" \
  "(R) Take them into this run  (K) Keep them for later  (D) Delete them" "$(e2e_row 19)"
check_eq "row 24 the prompt" "Your Option:" "$(e2e_row 24)"
e2e_keys k
e2e_wait_for "Your Option:" >/dev/null
e2e_keys 0
check_eq "24 rows: ends with 0" 0 "$(e2e_wait_exit)"
E2E_ROWS=25

# --- Ten hangups in a row with a change: ten recovery files.
e2e_fresh_folder
for run in 1 2 3 4 5 6 7 8 9 10; do
  e2e_start
  e2e_wait_for "[Hit Enter]" >/dev/null || break
  e2e_keys Enter
  if [ "$run" -gt 1 ]; then
    e2e_wait_for "Recovery Files" >/dev/null || break
    e2e_keys k
  fi
  e2e_wait_for "Your Option:" >/dev/null || break
  e2e_keys 1
  e2e_wait_for "[A]" >/dev/null || break
  e2e_keys a
  e2e_wait_for "New Line" >/dev/null || break
  e2e_type "Hangup $run"
  e2e_keys Enter q
  e2e_wait_for "ON EXIT" >/dev/null || break
  pid=$(program_pid) || break
  e2e_tmux kill-session
  wait_gone "$pid" 2 || break
done
check_eq "ten hangups keep ten files" \
  "KYT.CFG.save KYT.CFG.save.10 KYT.CFG.save.2 KYT.CFG.save.3 KYT.CFG.save.4 KYT.CFG.save.5 KYT.CFG.save.6 KYT.CFG.save.7 KYT.CFG.save.8 KYT.CFG.save.9" \
  "$(saves_left)"
check_eq "the tenth holds the tenth change" "Hangup 10" "$(line_of KYT.CFG.save.10 1)"
check_eq "the first holds the first" "Hangup 1" "$(line_of KYT.CFG.save 1)"
check "the newest is offered" to_offer
check_eq "the newest first" "  KYT.CFG.save.10: 1 line differs from KYT.CFG" "$(e2e_row 7)"
check_eq "the others named" "  KYT.CFG.save.9: 1 line differs from KYT.CFG, older" "$(e2e_row 8)"
e2e_keys k
e2e_wait_for "Your Option:" >/dev/null
e2e_keys 0
e2e_wait_exit >/dev/null

# --- A change that no recovery file can keep (a folder that may not be
# written): said to be lost, and the exit code is the error's, not the 143
# that says "kept". Root writes anywhere, so the run is nobody's then.
lost_case=yes
e2e_fresh_folder
if [ "$(id -u)" = 0 ]; then
  if command -v setpriv >/dev/null && id nobody >/dev/null 2>&1; then
    chmod 755 "$E2E_DIR"
    chown -R "nobody:$(id -gn nobody)" "$WORK"
    E2E_AS_USER=nobody
  else
    echo "     (no setpriv or no user nobody: the lost change is left out)"
    lost_case=""
  fi
fi
if [ -n "$lost_case" ]; then
  E2E_STDERR="$E2E_DIR/lost-stderr"
  e2e_start
  check "lost: a change made" make_change
  chmod 555 "$WORK"
  kill -TERM "$(program_pid)"
  check_eq "lost: the exit code is the error's" 5 "$(e2e_wait_exit)"
  check_eq "lost: said on stderr" \
    "kytcfg: changes not saved to KYT.CFG are lost: KYT.CFG.save could not be written: error 5 (file access denied)" \
    "$(cat "$E2E_STDERR")"
  check_eq "lost: no recovery file" "" "$(saves_left)"
  chmod 755 "$WORK"
  E2E_AS_USER=""
  E2E_STDERR=""
fi

e2e_finish
