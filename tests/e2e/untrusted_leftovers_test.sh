#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What a save leaves in the folder is data anyone who may write there could
# have planted, and what a failed or killed save says must be what later
# runs find:
# - a planted journal with absolute and ../ names renames and removes
#   nothing outside, for a read, a --set and a screen start;
# - a saver killed half-way and not reaped (its process number still taken):
#   reads never show the mixed set, a later --set repairs it first and is
#   never undone when the number frees;
# - unlink and rename failing (as in an append-only folder, injected with
#   strace): "no file was changed" holds for every later run, and a set
#   that could not be put back is put back, as the failed run said;
# - case twins, a 252-byte movement name, a folder that can be searched but
#   not listed, a signal during a save.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/robustness.sh"
command -v strace >/dev/null || { echo "SKIP: strace is not installed (make deps)"; exit 77; }

OUT="$E2E_DIR/stdout"
ERR="$E2E_DIR/stderr"
run() { (cd "$WORK" && "$@" </dev/null >"$OUT" 2>"$ERR"); }
kyt() { run "$KYTCFG" "$@"; }
line_of() { sed -n "$2p" "$WORK/$1" | tr -d '\r'; }
leftovers() { (cd "$WORK" && ls -A | grep -E '~kytcfg-|^\.kytcfg-' | tr '\n' ' '); }
handle_was=$(sed -n 5p "$SOURCE_DIR/examples/KYT.CFG" | tr -d '\r')
pvp_was=$(sed -n 1p "$SOURCE_DIR/examples/KYT.PVP" | tr -d '\r')

# --- A planted journal: the report's own, the current format with outside
# names, and one of another user's naming this folder's files.
OUTSIDE="$E2E_DIR/elsewhere"
plant() {  # plant KIND: a fresh folder, the outside files, the journal
  e2e_fresh_folder
  rm -rf "$OUTSIDE" && mkdir -p "$OUTSIDE"
  local name
  for name in victim attacker precious; do echo "$name" >"$OUTSIDE/$name"; done
  local j="$WORK/.kytcfg-save-4000000" up="../$(basename "$OUTSIDE")"
  case $1 in
    old-format) printf 'kytcfg file set 1\nR%s\0%s\0%s\0end\n' \
      "$OUTSIDE/victim" "$OUTSIDE/attacker" "$OUTSIDE/precious" >"$j" ;;
    absolute) printf 'kytcfg file set 2\nR%s\0%s\0%s\0%s\0end\n' \
      "$OUTSIDE/victim" "$OUTSIDE/victim" "$OUTSIDE/attacker" "$OUTSIDE/precious" >"$j" ;;
    dotdot) printf 'kytcfg file set 2\nR%s\0%s\0%s\0%s\0end\n' \
      "$up/victim" "$up/victim" "$up/attacker" "$up/precious" >"$j" ;;
    another-user)
      echo "attacker" >"$WORK/.KYT.CFG~kytcfg-4000000"
      ln "$WORK/KYT.CFG" "$WORK/.KYT.CFG~kytcfg-old-4000000"
      printf 'kytcfg file set 2\nR%s\0%s\0%s\0%s\0end\n' KYT.CFG KYT.CFG \
        .KYT.CFG~kytcfg-4000000 .KYT.CFG~kytcfg-old-4000000 >"$j"
      chown 65534:65534 "$j" "$WORK/.KYT.CFG~kytcfg-4000000" ;;
  esac
}
outside_untouched() {
  local name
  for name in victim attacker precious; do
    [ "$(cat "$OUTSIDE/$name" 2>/dev/null)" = "$name" ] || { echo "     $name changed"; return 1; }
  done
}
kinds=(old-format absolute dotdot)
[ "$(id -u)" -eq 0 ] && kinds+=(another-user) || echo "skip another user's journal: not root"
for kind in "${kinds[@]}"; do
  plant "$kind"; kyt --get config.handle
  check_eq "$kind journal, --get: the handle" "$handle_was" "$(cat "$OUT")"
  check "$kind journal, --get: outside files untouched" outside_untouched
  check "$kind journal, --get: the journal is still there" test -e "$WORK/.kytcfg-save-4000000"

  plant "$kind"; kyt --set config.handle=Morwen; rc=$?
  check_eq "$kind journal, --set: exit 0" 0 "$rc"
  check_eq "$kind journal, --set: saved" Morwen "$(line_of KYT.CFG 5)"
  check "$kind journal, --set: outside files untouched" outside_untouched
  if [ "$kind" = another-user ]; then
    check "another user's journal: left alone and said" grep -q "left alone .kytcfg-save-4000000: it is owned by another user" "$ERR"
    check_eq "another user's journal: its temporary not renamed in" attacker "$(cat "$WORK/.KYT.CFG~kytcfg-4000000")"
  else
    # The report's own journal is of an older form, the others name files
    # outside: each is left where it is, and said.
    why="names .*, not a file of this folder"
    [ "$kind" = old-format ] && why="it is not in the form of kytcfg's journals"
    check "$kind journal, --set: left alone and said" grep -q "left alone .kytcfg-save-4000000: $why" "$ERR"
    check "$kind journal, --set: the journal is still there" test -e "$WORK/.kytcfg-save-4000000"
    kyt --check
    check "$kind journal, --check names it" grep -q "^left alone .kytcfg-save-4000000: $why.*; kytcfg did not write it" "$OUT"
  fi

  plant "$kind"
  E2E_STDERR="$E2E_DIR/screen.err"; : >"$E2E_STDERR"
  e2e_start
  check "$kind journal, screen: Success!" e2e_wait_for "Success!" 5
  check "$kind journal, screen: outside files untouched" outside_untouched
  e2e_keys Enter; e2e_wait_for "Your Option:" 5; e2e_keys 0
  check_eq "$kind journal, screen: quits with 0" 0 "$(e2e_wait_exit)"
  E2E_STDERR=""
done

# --- A saver killed half-way whose parent does not reap it: the process
# number stays taken by the zombie.
e2e_fresh_folder
renames="$E2E_DIR/held.log"
(cd "$WORK" && sh -c "$(held_at_rename 2 "$renames") \
  '$KYTCFG' --set config.handle=Killed pvp.1=Killed >/dev/null 2>&1 & echo \$! >'$E2E_DIR/saver'; exec sleep 60") &
parent=$!
check "the saver reaches its third rename" e2e_wait_until 10 rename_held 2 "$renames"
saver=$(cat "$E2E_DIR/saver")
kill_held "$saver"
check "the killed saver is a zombie, its number taken" e2e_wait_until 5 grep -q '^State:.*Z' "/proc/$saver/status"
check_eq "killed: the set is mixed on disk" "Killed $pvp_was" "$(line_of KYT.CFG 5) $(line_of KYT.PVP 1)"
kyt --get config.handle pvp.1; rc=$?
check_eq "killed: --get refuses the mixed set (exit 2)" 2 "$rc"
check_eq "killed: --get shows nothing" "" "$(cat "$OUT")"
check "killed: --get says the next --set puts it right" grep -q "was interrupted (.kytcfg-save-$saver); the next kytcfg --set or screen start puts it right" "$ERR"
kyt --check; rc=$?
check_eq "killed: --check exits 1" 1 "$rc"
check "killed: --check names the journal" grep -q "^.kytcfg-save-$saver: a save was interrupted here" "$OUT"
kyt --set pvp.1=LATER; rc=$?
check_eq "killed: a later --set exits 0" 0 "$rc"
check "killed: it finished the interrupted save first" grep -q "finished the interrupted save of process $saver" "$ERR"
kill "$parent"; wait "$parent" 2>/dev/null
check "the zombie is reaped" e2e_wait_until 5 test ! -e "/proc/$saver"
kyt --set config.1=after; kyt --get config.handle pvp.1
check_eq "after the number frees: the later --set stands" "Killed LATER" "$(tr '\n' ' ' <"$OUT" | sed 's/ $//')"
check_eq "after the number frees: nothing left" "" "$(leftovers)"

# --- Nothing can be removed or renamed (an append-only folder).
faults() { strace -f -qq -o /dev/null -e trace=rename,renameat,renameat2,unlink,unlinkat "$@"; }
e2e_fresh_folder
run faults -e inject=rename,renameat,renameat2,unlink,unlinkat:error=EPERM "$KYTCFG" --set config.handle=Discarded
rc=$?
check_eq "append-only: --set exits 5" 5 "$rc"
check "append-only: it says no file was changed" grep -qx "kytcfg: no file was changed" "$ERR"
check "append-only: leftovers stay" test -n "$(leftovers)"
kyt --get config.handle
check_eq "append-only: --get reads the old set" "$handle_was" "$(cat "$OUT")"
kyt --set pvp.2=other; rc=$?
check_eq "append-only, then a --set: exit 0" 0 "$rc"
check_eq "append-only, then a --set: the discarded handle never saved" "$handle_was" "$(line_of KYT.CFG 5)"
check_eq "append-only, then a --set: nothing left" "" "$(leftovers)"
# The screen: the same save fails, the prompt says no file was changed; the
# next start opens the folder and the discarded change is not saved.
e2e_fresh_folder
E2E_ENV=""
E2E_STDERR="$E2E_DIR/screen.err"; : >"$E2E_STDERR"
cat >"$E2E_DIR/faulty" <<EOS
#!/bin/sh
exec strace -f -qq -o /dev/null -e trace=rename,renameat,renameat2,unlink,unlinkat \
  -e inject=rename,renameat,renameat2,unlink,unlinkat:error=EPERM '$KYTCFG' "\$@"
EOS
chmod +x "$E2E_DIR/faulty"
KYTCFG_REAL=$KYTCFG; KYTCFG="$E2E_DIR/faulty"
e2e_start
make_change || exit 1
e2e_keys 0
check "append-only screen: No file was changed" e2e_wait_for "No file was changed." 5
e2e_keys R
check "append-only screen: R fails again the same way" e2e_wait_for "No file was changed." 5
e2e_keys Q
e2e_wait_exit >/dev/null
KYTCFG=$KYTCFG_REAL
e2e_start
check "append-only screen, next start: Success!" e2e_wait_for "Success!" 5
e2e_keys Enter; e2e_wait_for "Your Option:" 5; e2e_keys 0
check_eq "append-only screen, next start: quits with 0" 0 "$(e2e_wait_exit)"
check "append-only screen, next start: the discarded change is not saved" test "$(line_of KYT.CFG 1)" != "Zed Tester"
E2E_STDERR=""

# --- Renames fail from the third, and so does every rename putting them
# back: the set is left mixed, and the next run puts it back as said.
e2e_fresh_folder
run faults -e inject=rename,renameat,renameat2:error=EIO:when=3+ "$KYTCFG" --set config.handle=Mixed pvp.1=Mixed
rc=$?
check_eq "renames fail: --set exits 101" 101 "$rc"
check "renames fail: it says the next start puts every file back" grep -q "the next kytcfg --set or screen start puts every file back as it was" "$ERR"
check_eq "renames fail: the set is mixed on disk" "Mixed $pvp_was" "$(line_of KYT.CFG 5) $(line_of KYT.PVP 1)"
kyt --get config.handle; rc=$?
check_eq "renames fail: --get refuses the mixed set" "2 " "$rc $(cat "$OUT")"
kyt --set config.1=Next; rc=$?
check_eq "renames fail, then a --set: exit 0" 0 "$rc"
check "renames fail, then a --set: it says it undid the failed save" grep -q "undid the failed save" "$ERR"
check_eq "renames fail, then a --set: all old but its own change" "$handle_was $pvp_was Next" \
  "$(line_of KYT.CFG 5) $(line_of KYT.PVP 1) $(line_of KYT.CFG 1)"

# --- Case twins: refused everywhere, naming both.
e2e_fresh_folder
cp "$WORK/DUNGEON.MOV" "$WORK/DUNGEON.mov"
twins="DUNGEON.MOV and DUNGEON.mov"
for args in "--get config.handle" "--list" "--set config.handle=x"; do
  # shellcheck disable=SC2086
  kyt $args; rc=$?
  check_eq "twins, $args: exit 1" 1 "$rc"
  check "twins, $args: names both" grep -q "kytcfg: $twins in .* differ only in case; rename or remove one" "$ERR"
done
check_eq "twins: nothing written" "" "$(leftovers)$(cmp "$WORK/KYT.CFG" "$SOURCE_DIR/examples/KYT.CFG")"
kyt --check; rc=$?
check_eq "twins, --check: exit 1" 1 "$rc"
check "twins, --check: names both" grep -q "^DUNGEON.MOV: $twins differ only in case" "$OUT"
e2e_start
check "twins, screen start: names both" e2e_wait_for "$twins differ only in case!" 5
check_eq "twins, screen start: exit 1" 1 "$(e2e_wait_exit)"

# --- A movement name of 252 bytes: with ".mov" no file can have it.
e2e_fresh_folder
long=$(printf 'M%.0s' $(seq 252))
kyt --set "config.movement-file=$long"; rc=$?
check_eq "252-byte movement name: refused (exit 2)" 2 "$rc"
check "252-byte movement name: not a file name" grep -q "is not a file name of this folder; nothing was written" "$ERR"
check_eq "252-byte movement name: no file made" "" "$(cd "$WORK" && ls | grep MMMM)"

# --- A folder that may be searched but not listed, as a user.
if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null && id nobody >/dev/null 2>&1; then
  e2e_fresh_folder
  chown -R nobody "$WORK"; chmod 0311 "$WORK"
  as_nobody=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups)
  run "${as_nobody[@]}" "$KYTCFG" --set config.handle=Searched; rc=$?
  check_eq "mode 0311: --set exits 0" 0 "$rc"
  run "${as_nobody[@]}" "$KYTCFG" --get config.handle
  check_eq "mode 0311: --get reads it back" Searched "$(cat "$OUT")"
  # Recovery files cannot be looked for where the folder cannot be listed:
  # said so, never "none".
  run "${as_nobody[@]}" "$KYTCFG" --recover; rc=$?
  check "mode 0311: --recover exits non-zero" test "$rc" -ne 0
  check "mode 0311: --recover says it cannot list the folder" \
    grep -q "cannot look for recovery files in .*: it cannot be listed" "$ERR"
  run "${as_nobody[@]}" "$KYTCFG" --check; rc=$?
  check_eq "mode 0311: --check exits 1" 1 "$rc"
  check "mode 0311: --check says recovery files cannot be looked for" \
    grep -q "recovery files cannot be looked for" "$OUT"
  chmod 0755 "$WORK"
else
  echo "skip mode 0311: needs root, setpriv and the user nobody"
fi

# --- A signal during a save: the save finishes, the run ends with the
# signal's code, and says the save was completed.
e2e_fresh_folder
# The rename is held 3 s: the signal comes while it waits, and the save
# goes on after it.
renames="$E2E_DIR/held-term.log"
E2E_WRAP=$(held_at_rename 2 "$renames" 3)
E2E_STDERR="$E2E_DIR/term.err"; : >"$E2E_STDERR"
e2e_start
make_change || exit 1
pid=$(program_pid) || exit 1
e2e_keys 0
check "SIGTERM in a save: the save is held at its third rename" e2e_wait_until 10 rename_held 2 "$renames"
kill -TERM "$pid"
check_eq "SIGTERM in a save: exit 143" 143 "$(e2e_wait_exit)"
check_eq "SIGTERM in a save: the set is saved" "Zed Tester" "$(line_of KYT.CFG 1)"
check_eq "SIGTERM in a save: nothing left" "" "$(leftovers)"
check "SIGTERM in a save: the last screen says Changes saved." e2e_screen_has "Changes saved."
check "SIGTERM in a save: stderr says the save was completed" grep -q "the save was completed before a signal ended the program" "$E2E_STDERR"
E2E_WRAP=""; E2E_STDERR=""

e2e_finish
