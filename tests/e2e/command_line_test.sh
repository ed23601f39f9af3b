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
err=$(cd "$WORK" && "$KYTCFG" </dev/null 2>&1 >/dev/null); rc=$?
check_eq "no terminal exits 2" "2" "$rc"
check "no terminal says so" grep -qi "terminal" <<<"$err"
check_eq "no file touched" "$before" "$(cd "$WORK" && ls -l --time-style=+%s.%N && cat ./* | md5sum)"
e2e_finish
