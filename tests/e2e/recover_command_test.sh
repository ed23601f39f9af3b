#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# kytcfg --recover from a shell, on recovery files as a killed run leaves
# them: what they would change (secrets as stars), --check naming them,
# --apply saving the newest of each file as one set under the lock and
# then removing it, --discard, --dry-run writing and removing nothing; a
# failed save keeps every recovery file; files kytcfg did not write are
# named on stderr and left alone.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/robustness.sh"

OUT="$E2E_DIR/stdout"
ERR="$E2E_DIR/stderr"

# kytcfg ARGS...: runs the program in $WORK; RC, and the output in $OUT
# and $ERR.
kytcfg() {
  (cd "$WORK" && "$KYTCFG" "$@" </dev/null >"$OUT" 2>"$ERR")
  RC=$?
}
out() { cat "$OUT"; }
err() { cat "$ERR"; }
tab() { local IFS=$'\t'; echo "$*"; }
line_of() { sed -n "${2}p" "$WORK/$1" | tr -d '\r'; }
saves_left() { (cd "$WORK" && ls -A | grep '\.save' | tr '\n' ' ' | sed 's/ $//'); }

# kept FILE NAME LINE=VALUE...: NAME holds FILE's lines with those changed,
# private, as a killed run writes it.
kept() {
  local file=$1 name=$2 change
  shift 2
  cp "$WORK/$file" "$WORK/$name"
  for change in "$@"; do
    sed -i "${change%%=*}s/.*/${change#*=}\r/" "$WORK/$name"
  done
  chmod 600 "$WORK/$name"
}

e2e_fresh_folder
keep_bytes
kytcfg --recover
check_eq "none: exit 0" 0 "$RC"
check_eq "none: nothing printed" "" "$(out)"
check_eq "none: said so" "kytcfg: no recovery files in $(cd "$WORK" && pwd -P)" "$(err)"
kytcfg --recover --json
check_eq "none, json: an empty document" \
  "{\"folder\":\"$(cd "$WORK" && pwd -P)\",\"recovery_files\":[],\"left_alone\":[]}" "$(out)"

kept KYT.CFG KYT.CFG.save.2 5=Morwen 6=s3cret
kept KYT.CFG KYT.CFG.save 5=Older
kept KYT.PVP KYT.PVP.save 2=Kept
ln -s /etc/passwd "$WORK/KYT.SPL.save"

kytcfg --recover
check_eq "show: exit 0" 0 "$RC"
check_eq "show: every field each file would change, the password as stars" \
  "$(tab KYT.CFG.save.2 config.handle Grimwald Morwen)
$(tab KYT.CFG.save.2 config.password '******' '******')
$(tab KYT.PVP.save pvp.mobiles "$(line_of KYT.PVP 2)" Kept)
$(tab KYT.CFG.save config.handle Grimwald Older)" "$(out)"
check_eq "show: the older one and the link said on stderr" \
  "kytcfg: KYT.CFG.save: changes kept by an earlier run, 1 line differs from KYT.CFG; an older one (--apply leaves it, --discard removes it)
kytcfg: KYT.SPL.save: a symbolic link, not a recovery file kytcfg wrote; never read, left alone" \
  "$(err)"
kytcfg --recover --show-secrets
check_eq "show: --show-secrets shows the password" "$(tab KYT.CFG.save.2 config.password secret s3cret)" \
  "$(out | grep password)"
check "show: nothing changed" same_bytes

kytcfg --recover --json
check_eq "json: exit 0" 0 "$RC"
dir=$(cd "$WORK" && pwd -P)
check_eq "json: one document, kytcfg's files with their changes, the others left alone" \
  "{\"folder\":\"$dir\",\"recovery_files\":[
  {\"file\":\"KYT.CFG.save.2\",\"of\":\"KYT.CFG\",\"newest\":true,\"changes\":[
  {\"name\":\"config.handle\",\"line\":\"config.5\",\"in_file\":{\"text\":\"Grimwald\"},\"kept\":{\"text\":\"Morwen\"}},
  {\"name\":\"config.password\",\"line\":\"config.6\",\"in_file\":{\"text\":\"******\",\"hidden\":true},\"kept\":{\"text\":\"******\",\"hidden\":true}}
]},
  {\"file\":\"KYT.PVP.save\",\"of\":\"KYT.PVP\",\"newest\":true,\"changes\":[
  {\"name\":\"pvp.mobiles\",\"line\":\"pvp.2\",\"in_file\":{\"text\":\"$(line_of KYT.PVP 2)\"},\"kept\":{\"text\":\"Kept\"}}
]},
  {\"file\":\"KYT.CFG.save\",\"of\":\"KYT.CFG\",\"newest\":false,\"changes\":[
  {\"name\":\"config.handle\",\"line\":\"config.5\",\"in_file\":{\"text\":\"Grimwald\"},\"kept\":{\"text\":\"Older\"}}
]}
],\"left_alone\":[
  {\"file\":\"KYT.SPL.save\",\"is\":\"a symbolic link\"}
]}" "$(out)"
kytcfg --recover --discard --json
check_eq "json with --discard: a mistake, exit 2" 2 "$RC"

kytcfg --check
check_eq "--check: exit 1" 1 "$RC"
check_eq "--check: each recovery file a problem" \
  "KYT.CFG.save.2: changes kept by an earlier run, 2 lines differ from KYT.CFG; kytcfg --recover shows the changes kept
KYT.PVP.save: changes kept by an earlier run, 1 line differs from KYT.PVP; kytcfg --recover shows the changes kept
KYT.CFG.save: changes kept by an earlier run, 1 line differs from KYT.CFG; an older one; kytcfg --recover shows the changes kept
KYT.SPL.save: a symbolic link, not a recovery file kytcfg wrote; never read, left alone" "$(out)"

kytcfg --recover --apply --dry-run --json
check_eq "dry run, json: the changes as --set --dry-run --json prints them" \
  "{\"folder\":\"$dir\",\"changes\":[
  {\"name\":\"config.handle\",\"line\":\"config.5\",\"old\":{\"text\":\"Grimwald\"},\"new\":{\"text\":\"Morwen\"}},
  {\"name\":\"config.password\",\"line\":\"config.6\",\"old\":{\"text\":\"******\",\"hidden\":true},\"new\":{\"text\":\"******\",\"hidden\":true}},
  {\"name\":\"pvp.mobiles\",\"line\":\"pvp.2\",\"old\":{\"text\":\"$(line_of KYT.PVP 2)\"},\"new\":{\"text\":\"Kept\"}}
]}" "$(out)"
kytcfg --recover --apply --dry-run
check_eq "dry run: exit 0" 0 "$RC"
check_eq "dry run: the changes as --set --dry-run prints them" \
  "$(tab config.handle Grimwald Morwen)
$(tab config.password '******' '******')
$(tab pvp.mobiles "$(line_of KYT.PVP 2)" Kept)" "$(out)"
check "dry run: says so" grep -qxF "kytcfg: a dry run: nothing was written or removed" "$ERR"
check "dry run: nothing changed" same_bytes
check_eq "dry run: every recovery file stays" "KYT.CFG.save KYT.CFG.save.2 KYT.PVP.save KYT.SPL.save" \
  "$(saves_left)"

# Another kytcfg holds the folder: nothing is applied; what would be is
# still shown.
e2e_start
e2e_wait_for "Recovery Files" >/dev/null || e2e_wait_for "[Hit Enter]" >/dev/null
kytcfg --recover --apply
check_eq "locked: exit 2" 2 "$RC"
check "locked: says who holds the folder" grep -q "is being edited by another kytcfg" "$ERR"
check "locked: nothing changed" same_bytes
kytcfg --recover
check_eq "locked: showing is a read, done while the screen holds the folder" "0 4" \
  "$RC $(out | wc -l)"
e2e_tmux kill-server
e2e_wait_until 3 e2e_nothing_left

kytcfg --recover --apply
check_eq "apply: exit 0" 0 "$RC"
check_eq "apply: the handle saved" Morwen "$(line_of KYT.CFG 5)"
check_eq "apply: the password saved" s3cret "$(line_of KYT.CFG 6)"
check_eq "apply: the PvP line saved" Kept "$(line_of KYT.PVP 2)"
check_eq "apply: the files taken in are removed, the older one and the link stay" \
  "KYT.CFG.save KYT.SPL.save" "$(saves_left)"
check "apply: says what it removed" grep -qxF "kytcfg: removed KYT.CFG.save.2" "$ERR"
check "apply: the link still leads where it did" test "$(readlink "$WORK/KYT.SPL.save")" = /etc/passwd

kytcfg --recover --discard --dry-run
check_eq "discard dry run: the files it would remove" "KYT.CFG.save" "$(out)"
check_eq "discard dry run: removes nothing" "KYT.CFG.save KYT.SPL.save" "$(saves_left)"
kytcfg --recover --discard
check_eq "discard: exit 0" 0 "$RC"
check_eq "discard: kytcfg's own file is gone, the link stays" "KYT.SPL.save" "$(saves_left)"
check_eq "discard: said on stderr" "kytcfg: KYT.SPL.save: a symbolic link, not a recovery file kytcfg wrote; never read, left alone
kytcfg: removed KYT.CFG.save" "$(err)"

# A save that fails (a movement name that names no file here) writes
# nothing and keeps every recovery file.
e2e_fresh_folder
keep_bytes
kept KYT.CFG KYT.CFG.save
sed -i '2s/.*/CA\x01VE\r/' "$WORK/KYT.CFG.save"
kytcfg --recover --apply
check_eq "failed save: exit 3" 3 "$RC"
check "failed save: no file changed" same_bytes
check_eq "failed save: the recovery file stays" "KYT.CFG.save" "$(saves_left)"

# Usage mistakes.
kytcfg --apply
check_eq "--apply alone: exit 2" 2 "$RC"
check "--apply alone: said" grep -qxF "kytcfg: --apply goes with --recover" "$ERR"
kytcfg --recover --apply --discard
check_eq "--apply with --discard: exit 2" 2 "$RC"
check "--apply with --discard: said" grep -qxF "kytcfg: --apply and --discard go one at a time" "$ERR"

e2e_finish
