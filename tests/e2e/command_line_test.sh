#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Arguments and a missing terminal, with no file touched.
source "$(dirname "$0")/lib.sh"
e2e_fresh_folder
before=$(cd "$WORK" && ls -l --time-style=+%s.%N && cat ./* | md5sum)

out=$("$KYTCFG" --help 2>/dev/null); rc=$?
check_eq "--help exits 0" "0" "$rc"
check "--help prints the usage line" grep -q "^Usage: kytcfg" <<<"$out"
out=$("$KYTCFG" --version 2>/dev/null); rc=$?
check_eq "--version exits 0" "0" "$rc"
check "--version prints the version" grep -qE "^kytcfg [0-9]+\.[0-9]+\.[0-9]+$" <<<"$out"
err=$(cd "$WORK" && "$KYTCFG" --bogus 2>&1 >/dev/null); rc=$?
check_eq "another argument exits 2" "2" "$rc"
check "another argument prints the usage line on stderr" grep -q "Usage: kytcfg" <<<"$err"
# Bytes that would retitle or otherwise drive the terminal are shown escaped,
# in an option as in a folder's name.
err=$(cd "$WORK" && "$KYTCFG" $'--x\e]0;TITLE\a\x9b\\' 2>&1 >/dev/null); rc=$?
check_eq "an option with control bytes exits 2" "2" "$rc"
check_eq "an option with control bytes is shown escaped" \
  "kytcfg: unknown option '--x\x1B]0;TITLE\x07\x9B\\\\'" "$(head -n 1 <<<"$err")"
err=$(cd "$WORK" && "$KYTCFG" $'\e]0;TITLE\a\x9b\\' 2>&1 >/dev/null); rc=$?
check_eq "a folder name with control bytes exits 2" "2" "$rc"
check_eq "a folder name with control bytes is shown escaped" \
  "kytcfg: no such folder: '\x1B]0;TITLE\x07\x9B\\\\'" "$(head -n 1 <<<"$err")"
# The same for a TERM value, which only a terminal makes the program look at.
e2e_new_session -d -x 80 -y 25 -c "$WORK" \
  "TERM=\"\$(printf '\\033]0;TITLE\\007')\" '$KYTCFG' 2>'$E2E_DIR/term-err'; echo \$? > '$E2E_DIR/term-rc'; sleep 600"
e2e_wait_until 5 test -s "$E2E_DIR/term-rc"
check_eq "a TERM with control bytes exits 2" "2" "$(cat "$E2E_DIR/term-rc" 2>/dev/null)"
check "a TERM with control bytes is shown escaped" grep -qF "'\x1B]0;TITLE\x07'" "$E2E_DIR/term-err"
check "no control byte reaches stderr" bash -c "! LC_ALL=C grep -q \$'[\\x01-\\x09\\x0b-\\x1f]' '$E2E_DIR/term-err'"
e2e_tmux kill-server >/dev/null 2>&1
err=$(cd "$WORK" && "$KYTCFG" </dev/null 2>&1 >/dev/null); rc=$?
check_eq "no terminal exits 2" "2" "$rc"
check "no terminal says so" grep -qi "terminal" <<<"$err"
# Every output of the command line that cannot be written (a closed stdout,
# a full disk) is a failure: exit 101 and a word on stderr, never 0.
mkdir "$E2E_DIR/other" && cp -a "$SOURCE_DIR/examples/." "$E2E_DIR/other/"
printf 'config.handle\tBob\n' >"$E2E_DIR/bob.list"
outputs=(
  "--help" "--version" "-C $WORK --list" "-C $WORK --list --json" "-C $WORK --list --names"
  "-C $WORK --list --by-line pvp" "-C $WORK --get config.5" "-C $WORK --get config.5 --json"
  "-C $WORK --set config.5=x --dry-run" "-C $WORK --set config.5=x --dry-run --json"
  "-C $WORK --set --from $E2E_DIR/bob.list --dry-run" "-C $WORK --check --json"
  "-C $E2E_DIR/other --diff $E2E_DIR/bob.list" "-C $E2E_DIR/other --diff $E2E_DIR/bob.list --json"
)
for arguments in "${outputs[@]}"; do
  # shellcheck disable=SC2086  # the arguments are words
  "$KYTCFG" $arguments </dev/null >&- 2>"$E2E_DIR/closed-err"
  check_eq "kytcfg $arguments >&-: exit 101" "101" "$?"
  check_eq "kytcfg $arguments >&-: stderr says so" \
    "kytcfg: cannot write to standard output: Bad file descriptor" "$(tail -n 1 "$E2E_DIR/closed-err")"
  # shellcheck disable=SC2086
  "$KYTCFG" $arguments </dev/null >/dev/full 2>"$E2E_DIR/full-err"
  check_eq "kytcfg $arguments >/dev/full: exit 101" "101" "$?"
  check_eq "kytcfg $arguments >/dev/full: stderr says so" \
    "kytcfg: cannot write to standard output: No space left on device" "$(tail -n 1 "$E2E_DIR/full-err")"
done
# What prints nothing loses nothing: a save and a check of a sound set end with 0.
"$KYTCFG" -C "$E2E_DIR/other" --set config.rest=61 </dev/null >&- 2>"$E2E_DIR/closed-err"
check_eq "a save with stdout closed: exit 0" "0" "$?"
check_eq "a save with stdout closed: saved" "61" "$(sed -n 7p "$E2E_DIR/other/KYT.CFG" | tr -d '\r')"
"$KYTCFG" -C "$WORK" --check </dev/null >&- 2>"$E2E_DIR/closed-err"
check_eq "--check of the samples with stdout closed: exit 0" "0" "$?"
check_eq "no file touched" "$before" "$(cd "$WORK" && ls -l --time-style=+%s.%N && cat ./* | md5sum)"
e2e_finish
