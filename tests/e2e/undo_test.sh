#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The last save can be undone: every save keeps the set it replaced as
# NAME.old, and --undo swaps the two sets, all or none.
# - save, --undo, --undo: the bytes of all five files alternate exactly,
#   and so do those of the .old set; --undo --dry-run shows the fields and
#   writes nothing; a screen's save is undone the same way;
# - no previous set: a message, exit 1, nothing touched; a .old file that
#   kytcfg did not keep (a link) is refused;
# - a .old that cannot be put in place: the save stands and says it kept
#   no previous set;
# - kill -9 at many points of a save: after the next start's repair the
#   set is one whole set and the .old set one whole set (or none).
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/robustness.sh"

OUT="$E2E_DIR/stdout"
ERR="$E2E_DIR/stderr"
kyt() { (cd "$WORK" && "$KYTCFG" "$@" </dev/null >"$OUT" 2>"$ERR"); }
FIVE="KYT.CFG KYT.SPL KYT.PVP DUNGEON.MOV RELOG.KYT"
sums() {  # sums [SUFFIX]: the md5 of each of the five files (or "-" when missing)
  local name
  for name in $FIVE; do
    if [ -f "$WORK/$name${1:-}" ]; then md5sum <"$WORK/$name${1:-}" | cut -c1-8; else echo -; fi
  done | tr '\n' ' '
}

# --- No previous set yet.
e2e_fresh_folder
before=$(sums)
kyt --undo; rc=$?
check_eq "no previous set: exit 1" 1 "$rc"
check "no previous set: says so" grep -q "kytcfg: no previous set in .* (no KYT.CFG.old); nothing was changed" "$ERR"
check_eq "no previous set: nothing touched" "$before" "$(sums)"

# --- Save, --undo, --undo.
first=$(sums)
kyt --set config.handle=Second pvp.1=PvPSecond relog.1=RelogSecond
check_eq "a save keeps the set it replaced as NAME.old" "$first" "$(sums .old)"
second=$(sums)
kyt --undo --dry-run; rc=$?
check_eq "--undo --dry-run: exit 0" 0 "$rc"
check "--undo --dry-run: shows config.handle" grep -qx $'config.handle\tSecond\tGrimwald' "$OUT"
check_eq "--undo --dry-run: three fields" 3 "$(grep -c . "$OUT")"
check_eq "--undo --dry-run: nothing written" "$second $first" "$(sums) $(sums .old)"
kyt --undo; rc=$?
check_eq "--undo: exit 0" 0 "$rc"
check "--undo: says the previous set is back" grep -q "the previous set is back" "$ERR"
check_eq "--undo: the five files are the first set, byte for byte" "$first" "$(sums)"
check_eq "--undo: the .old set is the second" "$second" "$(sums .old)"
kyt --undo; rc=$?
check_eq "--undo again: exit 0" 0 "$rc"
check_eq "--undo again: the second set, byte for byte" "$second" "$(sums)"
check_eq "--undo again: the .old set is the first" "$first" "$(sums .old)"
kyt --undo
check_eq "a third --undo: the first set again" "$first $second" "$(sums) $(sums .old)"
kyt --get config.handle
check_eq "the .old files are no script files: --get reads the set" Grimwald "$(cat "$OUT")"
kyt --check; rc=$?
check_eq "the .old files are no problem for --check" "0 " "$rc $(cat "$OUT")"
e2e_start
check "the .old files are no problem for the screen: Success!" e2e_wait_for "Success!" 5
e2e_keys Enter; e2e_wait_for "Your Option:" 5; e2e_keys 0
check_eq "the screen beside the .old set quits with 0" 0 "$(e2e_wait_exit)"

# --- A screen's save is undone the same way; its screens are as always.
e2e_fresh_folder
first=$(sums)
e2e_start
make_change || exit 1
e2e_keys 0
check_eq "screen: saved, exit 0" 0 "$(e2e_wait_exit)"
check_eq "screen: the set it replaced is the .old set" "$first" "$(sums .old)"
kyt --undo
check_eq "screen, then --undo: the first set" "$first" "$(sums)"

# --- A .old that kytcfg did not keep is refused.
e2e_fresh_folder
kyt --set config.handle=Second
rm "$WORK/KYT.PVP.old" && ln -s /etc/passwd "$WORK/KYT.PVP.old"
before=$(sums)
kyt --undo; rc=$?
check_eq "a .old that is a link: exit 1" 1 "$rc"
check "a .old that is a link: says so" grep -q "KYT.PVP.old is not a regular file; --undo takes only what a save kept; nothing was changed" "$ERR"
check_eq "a .old that is a link: nothing touched" "$before" "$(sums)"

# --- A .old that cannot be put in place (a folder of that name): the save
# stands, keeps no previous set, and says so.
e2e_fresh_folder
mkdir "$WORK/KYT.SPL.old"
kyt --set config.handle=Saved; rc=$?
check_eq "no .old possible: the save stands (exit 0)" "0 Saved" "$rc $(sed -n 5p "$WORK/KYT.CFG" | tr -d '\r')"
check "no .old possible: says it kept no previous set" grep -q "could not be kept as NAME.old: there is no previous set" "$ERR"
check_eq "no .old possible: no .old file of the others" "- - - - - " "$(sums .old)"

# --- kill -9 at many points of a save: at each rename (held by the shim),
# and at a random moment.
labels() {  # labels [SUFFIX]: line 1 of each of the five files, or - when missing
  local name
  for name in $FIVE; do
    if [ -f "$WORK/$name${1:-}" ]; then sed -n 1p "$WORK/$name${1:-}" | tr -d '\r'; else echo -; fi
  done | sort -u | tr '\n' ' '
}
whole() {  # whole LABELS: one label for all five
  [ "$(wc -w <<<"$1")" -eq 1 ] || { echo "     mixed: $1"; return 1; }
}
e2e_fresh_folder
kyt --set config.1=run0 spells.1=run0 pvp.1=run0 movement.1=run0 relog.1=run0
for run in $(seq 1 24); do
  renames="$E2E_DIR/renames-$run.log"
  if [ $((run % 2)) -eq 1 ]; then
    after=$(((run / 2) % 11))
    # shellcheck disable=SC2046  # the prefix is words
    (cd "$WORK" && exec $(held_at_rename $after "$renames") "$KYTCFG" --set config.1=run$run \
      spells.1=run$run pvp.1=run$run movement.1=run$run relog.1=run$run >/dev/null 2>&1) &
    pid=$!
    e2e_wait_until 5 rename_held $after "$renames" || true
  else
    (cd "$WORK" && exec "$KYTCFG" --set config.1=run$run spells.1=run$run pvp.1=run$run \
      movement.1=run$run relog.1=run$run >/dev/null 2>&1) &
    pid=$!
    sleep "0.00$((RANDOM % 10))"
  fi
  kill_held "$pid"
  wait "$pid" 2>/dev/null
  kyt --undo --dry-run  # takes the lock: the repair runs first
  check "kill -9, run $run: the set is whole" whole "$(labels)"
  check "kill -9, run $run: the .old set is whole" whole "$(labels .old)"
  check_eq "kill -9, run $run: nothing of the save left" "" \
    "$(cd "$WORK" && ls -A | grep -E '~kytcfg-|^\.kytcfg-')"
done

e2e_finish
