#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Another writer's work is never overwritten without a word:
# - a second kytcfg in a folder one is editing says so on stderr, naming
#   the first one's process, exits with 2 and touches nothing; once the
#   first has ended a new one starts, and no lock file is left;
# - KYT.SPL changed by another program while kytcfg is open: the quit asks
#   on rows 21-24; M goes back to the menu, where 6 and 0 leave the other
#   program's file as it wrote it; O overwrites it.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/robustness.sh"

listing() { (cd "$WORK" && ls -A --full-time | grep -vE ' \.(rc|stty-(before|after))$' && cat ./* | md5sum); }
prompt_rows() { for row in 21 22 23 24; do e2e_row "$row"; done; }

# ---- a second kytcfg ---------------------------------------------------------
e2e_fresh_folder
e2e_start
make_change || exit 1
first=$(program_pid) || exit 1
before=$(listing)
# The second one runs in a terminal of its own, a second pane.
e2e_tmux new-window -d -c "$WORK" "'$KYTCFG' 2>'$E2E_DIR/second.err'; echo \$? >'$E2E_DIR/second.rc'; sleep 600"
check "second kytcfg: it ends" e2e_wait_until 5 test -s "$E2E_DIR/second.rc"
check_eq "second kytcfg: exit code 2" "2" "$(cat "$E2E_DIR/second.rc" 2>/dev/null)"
check_eq "second kytcfg: stderr says who edits the folder" \
  "kytcfg: $(cd "$WORK" && pwd -P) is being edited by another kytcfg (process $first)" "$(cat "$E2E_DIR/second.err")"
check_eq "second kytcfg: nothing touched" "$before" "$(listing)"
check "second kytcfg: the first one runs on" kill -0 "$first"
e2e_keys 0
check_eq "first kytcfg: it saves and ends with 0" "0" "$(e2e_wait_exit)"
check "first kytcfg: Changes saved." e2e_wait_for "Changes saved." 2
check_eq "no lock file is left" "" "$(cd "$WORK" && ls -A | grep -vE '^((KYT\.(CFG|SPL|PVP)|RELOG\.KYT|DUNGEON\.MOV)(\.old)?|KYT\.HLP|\.rc|\.stty-(before|after))$')"
e2e_start
check "after the first ended, a new one starts" e2e_wait_for "[Hit Enter]" 5
e2e_keys Enter 0
check_eq "and quits with 0" "0" "$(e2e_wait_exit)"

# ---- KYT.SPL changed by another program -----------------------------------------
theirs=$'their spell\r\n'
for answer in back overwrite; do
  e2e_fresh_folder
  keep_bytes
  e2e_start
  make_change || exit 1
  printf '%s' "$theirs" >"$WORK/KYT.SPL"
  e2e_keys 0
  check "$answer: the quit asks first" e2e_wait_for "KYT.SPL was changed on disk since it was read." 5
  check_eq "$answer: rows 21-24" \
    "$(printf '%s\n' "KYT.SPL was changed on disk since it was read." \
      "Saving now would replace what another program wrote there." \
      "(O) Overwrite it   (M) Back to the menu" "Your Option:")" "$(prompt_rows)"
  check_eq "$answer: KYT.CFG not yet written" "$(md5sum <"$KEPT/KYT.CFG")" "$(md5sum <"$WORK/KYT.CFG")"
  if [ "$answer" = back ]; then
    e2e_keys m
    check "back: at the menu, the change still to be saved" e2e_wait_for "ON EXIT" 2
    e2e_keys 6
    e2e_wait_for "DISCARD" || exit 1
    e2e_keys 0
    check_eq "back: quit without saving, exit 0" "0" "$(e2e_wait_exit)"
    check "back: KYT.SPL as the other program wrote it" cmp -s <(printf '%s' "$theirs") "$WORK/KYT.SPL"
    check "back: KYT.CFG as it was" cmp -s "$KEPT/KYT.CFG" "$WORK/KYT.CFG"
  else
    e2e_keys o
    check_eq "overwrite: saved, exit 0" "0" "$(e2e_wait_exit)"
    check "overwrite: Changes saved." e2e_wait_for "Changes saved." 2
    check "overwrite: KYT.SPL holds the lines kytcfg read" cmp -s "$KEPT/KYT.SPL" "$WORK/KYT.SPL"
    check_eq "overwrite: line 1 of KYT.CFG is new" "Zed Tester" "$(head -n 1 "$WORK/KYT.CFG" | tr -d '\r')"
  fi
done

e2e_finish
