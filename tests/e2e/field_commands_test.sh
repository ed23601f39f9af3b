#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The command-line roads without a terminal: a table of command lines, each
# run in a fresh copy of the samples with stdin from /dev/null, checked for
# its exit code, its stdout and stderr byte for byte, and which files'
# bytes changed. Then the roads that meet the screen: --set and then the
# screen, the changed lines after the last screen, a folder argument, and a
# second kytcfg while the screen holds the folder.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/robustness.sh"

OUT="$E2E_DIR/stdout"
ERR="$E2E_DIR/stderr"
RUNNER=()  # a prefix for the program, to run it as another user
STDIN=/dev/null  # what the program reads on standard input
LOCALE=C  # LC_ALL of the program: values are shown and read in its character set
LOCALE_ENV=""  # more of its environment: LOCPATH=... for a Latin-1 locale made here

# snapshot: "name md5 inode" for every file of $WORK but the test's own and
# the NAME.old set a save keeps (undo_test.sh holds that).
snapshot() {
  (cd "$WORK" && for f in $(ls -A | grep -v '^\.rc$\|^\.stty\|\.old$'); do
    [ -f "$f" ] && echo "$f $(md5sum <"$f" | cut -c1-32) $(stat -c %i "$f")"
  done)
}
# changed_names BEFORE AFTER: the files whose bytes differ, or that came or went.
changed_names() {
  join -a1 -a2 -e gone -o 0,1.2,2.2 <(cut -d' ' -f1,2 <<<"$1" | sort) \
    <(cut -d' ' -f1,2 <<<"$2" | sort) | awk '$2 != $3 { print $1 }' | tr '\n' ' ' | sed 's/ $//'
}
# same_text WHAT EXPECTED FILE: the file holds exactly EXPECTED (no newline added).
same_text() {
  if printf '%s' "$2" | cmp -s - "$3"; then echo "ok   $1"; else
    echo "FAIL $1"; diff <(printf '%s' "$2") "$3" | sed 's/^/     /' | cat -A | head -20
    E2E_FAILURES=$((E2E_FAILURES + 1))
  fi
}

# expect NAME RC STDOUT STDERR CHANGED ARGS...: runs kytcfg ARGS in $WORK.
# STDOUT and STDERR are exact, @DIR@ standing for the folder (STDOUT @ANY@:
# not compared, for a JSON document a parser reads next); CHANGED names
# the files whose bytes must change, space-separated ("" for none).
expect() {
  local name=$1 rc=$2 out=$3 err=$4 changed=$5 dir before got
  shift 5
  dir=$(cd "$WORK" && pwd -P)
  before=$(snapshot)
  # shellcheck disable=SC2086  # LOCALE_ENV is one word or none
  (cd "$WORK" && env $LOCALE_ENV LC_ALL="$LOCALE" "${RUNNER[@]}" "$KYTCFG" "$@" <"$STDIN" >"$OUT" 2>"$ERR")
  got=$?
  check_eq "$name: exit code" "$rc" "$got"
  [ "$out" = @ANY@ ] || same_text "$name: stdout" "${out//@DIR@/$dir}" "$OUT"
  same_text "$name: stderr" "${err//@DIR@/$dir}" "$ERR"
  check_eq "$name: files changed" "$changed" "$(changed_names "$before" "$(snapshot)")"
  AFTER_SAVE=$(snapshot)
  BEFORE_SAVE=$before
}
# all_five_written: each of the five script files is a new file (a save
# renames a new one over each, changed or not).
all_five_written() {
  local name old new
  for name in KYT.CFG KYT.SPL KYT.PVP DUNGEON.MOV RELOG.KYT; do
    old=$(grep "^$name " <<<"$BEFORE_SAVE" | cut -d' ' -f3)
    new=$(grep "^$name " <<<"$AFTER_SAVE" | cut -d' ' -f3)
    [ -n "$new" ] && [ "$old" != "$new" ] || { echo "     $name was not written anew"; return 1; }
  done
}
line_of() { sed -n "${2}p" "$WORK/$1" | tr -d '\r'; }

USAGE="$("$KYTCFG" --help | sed -n '1,/^$/p' | sed '$d')
Try 'kytcfg --help' for more.
"
VERSION="kytcfg $("$KYTCFG" --version | sed 's/^kytcfg //')"$'\n'

# --- Options that print and exit.
e2e_fresh_folder
"$KYTCFG" --help >"$E2E_DIR/help"
expect "-h" 0 "$(cat "$E2E_DIR/help")"$'\n' "" "" -h
check "--help: the usage comes first" grep -q "^Usage: kytcfg \[-C DIR | DIR\] \[--no-color\] \[--no-mouse\]$" "$E2E_DIR/help"
expect "-V" 0 "$VERSION" "" "" -V
expect "-C DIR --version" 0 "$VERSION" "" "" -C /nonexistent --version
expect "--version after a mistake" 0 "$VERSION" "" "" --bogus --version

# --- Mistakes of usage: exit 2, nothing touched.
e2e_fresh_folder
mkdir "$WORK/sub"
expect "unknown option" 2 "" "kytcfg: unknown option '--bogus'"$'\n'"$USAGE" "" --bogus
expect "two commands" 2 "" "kytcfg: --list, --get, --set, --check, --diff, --recover and --undo go one at a time"$'\n'"$USAGE" "" \
  --list --check
expect "--get alone" 2 "" "kytcfg: --get needs at least one NAME"$'\n'"$USAGE" "" --get
expect "--set without =" 2 "" "kytcfg: --set takes NAME=VALUE, not 'config.5'"$'\n'"$USAGE" "" \
  --set config.5
expect "a folder after --set" 2 "" \
  "kytcfg: --set takes NAME=VALUE, not 'sub' (a folder goes before --set, or after -C)"$'\n'"$USAGE" "" \
  --set config.5=x sub
expect "--dry-run without --set" 2 "" "kytcfg: --dry-run goes with --set, --recover or --undo"$'\n'"$USAGE" "" --list --dry-run
expect "two folders" 2 "" "kytcfg: one folder only: 'sub' after '.'"$'\n'"$USAGE" "" -C . sub
expect "a missing folder" 2 "" "kytcfg: no such folder: 'nowhere'"$'\n' "" nowhere --list
expect "a file for a folder" 2 "" "kytcfg: not a folder: 'KYT.CFG'"$'\n' "" -C KYT.CFG --get config.5
expect "a missing folder for the screen" 2 "" "kytcfg: no such folder: 'nowhere'"$'\n' "" nowhere

# --- --list and --get.
e2e_fresh_folder
expect "--list on the samples, byte for byte" 0 \
  "$(cat "$SOURCE_DIR/tests/e2e/fixtures/examples.list")"$'\n' "" "" --list
mkdir "$WORK/-odd"
cp -a "$SOURCE_DIR/examples/." "$WORK/-odd/"
expect "-C before a folder named -odd" 0 \
  "$(cat "$SOURCE_DIR/tests/e2e/fixtures/examples.list")"$'\n' "" "" -C -odd --list
expect "-- before a prefix -odd of --list" 2 "" \
  "kytcfg: no name is or starts with '-odd' (a folder goes before --list, or after -C)"$'\n' "" \
  --list -- -odd
expect "a folder named -odd without --" 2 "" "kytcfg: unknown option '-odd'"$'\n'"$USAGE" "" -odd --list
expect "--list --show-secrets" 0 "$(sed 's/^\(config\.password\)\t.*/\1\tsecret/' \
  "$SOURCE_DIR/tests/e2e/fixtures/examples.list")"$'\n' "" "" --list --show-secrets
expect "--get" 0 $'Grimwald\n******\nDUNGEON\n5\n' "" "" \
  --get config.handle config.password config.2 spells.1.mana
expect "--get --show-secrets" 0 $'secret\n' "" "" --get config.6 --show-secrets
expect "--get -C" 0 $'Grimwald\n' "" "" -C . --get config.5
expect "--get an unknown name" 2 "" \
  "kytcfg: no line is named 'config.nick' (kytcfg --list shows every name)"$'\n' "" \
  --get config.handle config.nick
mkdir "$WORK/sub"
expect "--get with a folder after" 2 "" \
  "kytcfg: no line is named 'sub' (a folder goes before --get, or after -C)"$'\n' "" \
  --get config.handle sub

# Output that cannot be written is no success.
if [ -w /dev/full ]; then
  (cd "$WORK" && "$KYTCFG" --list </dev/null >/dev/full 2>"$ERR")
  check_eq "--list to a full disk: exit 101" "101" "$?"
  same_text "--list to a full disk: stderr" \
    "kytcfg: cannot write to standard output: No space left on device"$'\n' "$ERR"
else
  echo "skip --list to a full disk: no /dev/full"
fi

# Bytes that are not printable ASCII come out escaped.
e2e_fresh_folder
printf 'a\033[31m\\b\202\t|\014x\r\nMobs\r\n' >"$WORK/KYT.PVP"
expect "--get escapes" 0 'a\x1B[31m\\b\x82\x09|\x0Cx'$'\nMobs\n' "" "" --get pvp.players pvp.2

# A missing file: exit 1, the folder named.
e2e_fresh_folder
rm "$WORK/KYT.CFG"
expect "--list without KYT.CFG" 1 "" "kytcfg: KYT.CFG not found in @DIR@"$'\n' "" --list
expect "--set without KYT.CFG" 1 "" "kytcfg: KYT.CFG not found in @DIR@"$'\n' "" --set pvp.1=x

# --- --set.
e2e_fresh_folder
expect "--set the handle" 0 "" "" "KYT.CFG" --set config.handle=Morwen
check_eq "--set the handle: line 5" "Morwen" "$(line_of KYT.CFG 5)"
check "--set the handle: all five files written, as a quit with a change" all_five_written
check_eq "--set the handle: 28 lines with CR LF" "28 28" \
  "$(grep -c $'\r$' "$WORK/KYT.CFG") $(wc -l <"$WORK/KYT.CFG")"
check_eq "--set the handle: no temporary file left" "" "$(temp_files_left)"
e2e_fresh_folder
expect "--set several, escapes and =" 0 "" "" "KYT.CFG KYT.PVP RELOG.KYT" --set \
  'config.full-name=A\\B\x82' 'pvp.1=a=b' 'relog.1.when=CONNECT 2' 'relog.2=' config.rest=61
check_eq "--set several: KYT.CFG line 1 bytes" "415c4282" "$(printf "%s" "$(line_of KYT.CFG 1)" | od -An -tx1 | tr -d ' \n')"
check_eq "--set several: KYT.PVP line 1" "a=b" "$(line_of KYT.PVP 1)"
check_eq "--set several: relog lines 1 and 2" "CONNECT 2|" "$(line_of RELOG.KYT 1)|$(line_of RELOG.KYT 2)"
check_eq "--set several: KYT.CFG line 7" "61" "$(line_of KYT.CFG 7)"

e2e_fresh_folder
expect "--dry-run" 0 $'config.handle\tGrimwald\tMorwen\nconfig.password\t******\t**\n' \
  "kytcfg: a dry run: nothing was written"$'\n' "" --set config.handle=Morwen config.password=pw --dry-run
expect "--dry-run --show-secrets" 0 $'config.password\tsecret\tpw\n' \
  "kytcfg: a dry run: nothing was written"$'\n' "" --dry-run --show-secrets --set config.6=pw
# --stdin: a value from standard input, as typed, out of the process list.
STDIN="$E2E_DIR/stdin"
printf '%s\n' 'se\cr"et' 'Morwen' >"$STDIN"
expect "--set --stdin" 0 "" "" "KYT.CFG" --set --stdin config.password config.handle config.rest=61
check_eq "--set --stdin: the password as typed" 'se\cr"et|Morwen|61' \
  "$(line_of KYT.CFG 6)|$(line_of KYT.CFG 5)|$(line_of KYT.CFG 7)"
printf 'one\n' >"$STDIN"
expect "--set --stdin, input ends early" 2 "" \
  "kytcfg: standard input ended before the value of 'config.handle'; nothing was written"$'\n' "" \
  --stdin --set config.password config.handle
printf 'caf\xc3\xa9\n' >"$STDIN"
expect "--set --stdin, UTF-8 under LC_ALL=C" 2 "" \
  "kytcfg: config.password: byte \\xC3 at column 4 is no character of the PC character set (code page 437) in this locale; write such a byte as \\xNN; nothing was written"$'\n' "" \
  --set --stdin config.password
LOCALE=C.UTF-8
expect "--set --stdin, UTF-8 under C.UTF-8" 0 "" "" "KYT.CFG" --set --stdin config.password
check_eq "--set --stdin, UTF-8: the e acute of the PC set" "636166820d0a" \
  "$(sed -n 6p "$WORK/KYT.CFG" | od -An -tx1 | tr -d ' \n')"
LOCALE=C
STDIN=/dev/null
expect "--stdin without --set" 2 "" "kytcfg: --stdin goes with --set"$'\n'"$USAGE" "" --list --stdin
long=$(printf 'x%.0s' {1..256})
expect "--set 256 bytes" 2 "" \
  "kytcfg: config.handle: 256 bytes, a line holds at most 255; nothing was written"$'\n' "" \
  --set config.5=ok config.handle="$long"
expect "--set 255 bytes" 0 "" "" "KYT.CFG" --set config.handle="${long:1}"
check_eq "--set 255 bytes: stored whole" "255" "$(line_of KYT.CFG 5 | tr -d '\n' | wc -c)"
e2e_fresh_folder
for bad in 'CR:a\x0Db' 'LF:a\x0ab' 'NUL:\x00' 'Ctrl-Z:\x1A'; do
  expect "--set with ${bad%%:*}" 2 "" \
    "kytcfg: pvp.1: it holds ${bad%%:*}, which a line of a script file can not hold; nothing was written"$'\n' "" \
    --set pvp.2=fine "pvp.1=${bad#*:}"
done
expect "--set a raw LF" 2 "" \
  "kytcfg: pvp.1: it holds LF, which a line of a script file can not hold; nothing was written"$'\n' "" \
  --set $'pvp.1=a\nb'
expect "--set a bad escape" 2 "" \
  "kytcfg: pvp.1: the backslash at column 2 starts neither \\\\ nor \\xNN (two hex digits); nothing was written"$'\n' "" \
  --set 'pvp.1=a\n'
expect "--set UTF-8 under LC_ALL=C" 2 "" \
  "kytcfg: config.handle: byte \\xC3 at column 3 is no character of the PC character set (code page 437) in this locale; write such a byte as \\xNN; nothing was written"$'\n' "" \
  --set $'config.handle=Zo\xc3\xab'
expect "--set an unknown name" 2 "" \
  "kytcfg: no line is named 'config.nick' (kytcfg --list shows every name)"$'\n' "" \
  --set config.handle=x config.nick=y

# The movement file's name: the movement lines are read again from the file
# of the new name, as field B does, and a line set with it is kept.
e2e_fresh_folder
printf 'c1\r\nc2\r\nc3\r\nc4\r\nc5\r\nc6\r\nc7\r\nc8\r\nc9\r\n' >"$WORK/CAVE.MOV"
expect "--set the movement file" 0 "" "" "CAVE.MOV KYT.CFG" \
  --set movement.g-line=new config.movement-file=CAVE
check_eq "--set the movement file: KYT.CFG line 2" "CAVE" "$(line_of KYT.CFG 2)"
check_eq "--set the movement file: lines of CAVE, line 2 as set" "c1 new c3 c9" \
  "$(line_of CAVE.MOV 1) $(line_of CAVE.MOV 2) $(line_of CAVE.MOV 3) $(line_of CAVE.MOV 9)"
expect "--set a movement file that is not there" 0 "" "" "KYT.CFG NEWER.mov" \
  --set config.2=NEWER
check_eq "--set a movement file that is not there: nine empty lines" "$(printf '\r\n%.0s' {1..9} | od -An -tx1)" \
  "$(od -An -tx1 <"$WORK/NEWER.mov")"
expect "--set a movement file outside the folder" 2 "" \
  "kytcfg: config.movement-file: '../x' is not a file name of this folder; nothing was written"$'\n' "" \
  --set config.movement-file=../x

# A file that may not be written: error 5, every file as it was.
e2e_fresh_folder
chmod 444 "$WORK/KYT.PVP"
if [ "$(id -u)" = 0 ]; then
  if command -v setpriv >/dev/null && id nobody >/dev/null 2>&1; then
    chmod 755 "$E2E_DIR"
    chown -R "nobody:$(id -gn nobody)" "$WORK"
    RUNNER=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups)
  else
    RUNNER=(skip)
  fi
fi
if [ "${RUNNER[0]:-}" = skip ]; then
  echo "skip --set with a read-only file: root without setpriv or the user nobody"
else
  expect "--set with a read-only KYT.PVP" 5 "" \
    "kytcfg: run-time error 5 (file access denied) on KYT.PVP in @DIR@"$'\n'"kytcfg: no file was changed"$'\n' "" --set config.handle=x
  check_eq "--set with a read-only KYT.PVP: no temporary file left" "" "$(temp_files_left)"
fi
RUNNER=()

# --- --list by name and prefix, --names, --by-line.
e2e_fresh_folder
LIST="$SOURCE_DIR/tests/e2e/fixtures/examples.list"
expect "--list --by-line on the samples, byte for byte" 0 \
  "$(cat "$SOURCE_DIR/tests/e2e/fixtures/examples.by-line.list")"$'\n' "" "" --list --by-line
check_eq "--list: each line of the five files once" "104" "$(wc -l <"$LIST")"
expect "--list --names" 0 "$(cut -f1 "$LIST")"$'\n' "" "" --list --names
expect "--list --names needs no file" 0 $'pvp.players\npvp.mobiles\n' "" "" -C "$E2E_DIR" --list --names pvp
expect "--list a file" 0 "$(grep '^pvp\.' "$LIST")"$'\n' "" "" --list pvp
expect "--list two prefixes" 0 "$(grep -e '^spells\.1\.' -e '^relog\.25\.' "$LIST")"$'\n' "" "" \
  --list spells.1 relog.25
expect "--list --by-line a line" 0 $'config.5\tGrimwald\n' "" "" --list --by-line config.5
expect "--list a line's name" 2 "" \
  "kytcfg: no name is or starts with 'config.5' (it is a line's name: --list --by-line lists those)"$'\n' "" \
  --list config.5
expect "--list --by-line a field's name" 2 "" \
  "kytcfg: no name is or starts with 'config.handle' (it is a field's name: --list without --by-line lists those)"$'\n' "" \
  --list --by-line config.handle
expect "--list a prefix that names nothing" 2 "" \
  "kytcfg: no name is or starts with 'spells.20' (kytcfg --list --names shows every name)"$'\n' "" \
  --list pvp spells.20
expect "--list a part of a name" 2 "" \
  "kytcfg: no name is or starts with 'conf' (kytcfg --list --names shows every name)"$'\n' "" --list conf
mkdir "$WORK/sub"
expect "--list a folder after" 2 "" \
  "kytcfg: no name is or starts with 'sub' (a folder goes before --list, or after -C)"$'\n' "" --list sub
option_mistakes=(
  "--by-line with --get|--by-line goes with --list or --diff|--get config.5 --by-line"
  "--names with --json|--names goes with --list, without --json|--list --names --json"
  "--names with --check|--names goes with --list, without --json|--check --names"
  "--from without --set|--from goes with --set|--list --from x"
  "--from without its file|--from needs a FILE (- for standard input)|--set --from"
  "--diff without its target|--diff needs a folder or a FILE of --list lines|--diff"
  "--diff with --list|--list, --get, --set, --check, --diff, --recover and --undo go one at a time|--diff . --list"
  "--json with a save|--json goes with --list, --get, --diff, --check, --recover, or a --dry-run of --set or --recover --apply|--set config.5=x --json"
  "--json with the screens|--json goes with --list, --get, --diff, --check, --recover, or a --dry-run of --set or --recover --apply|--json"
  "--set with nothing|--set needs at least one NAME=VALUE, or --from FILE|--set"
  "--stdin and --from -|--stdin and --from - both read standard input: give one of them|--set --stdin config.6 --from -"
)
for entry in "${option_mistakes[@]}"; do
  IFS='|' read -r what message arguments <<<"$entry"
  # shellcheck disable=SC2086  # the arguments are words
  expect "$what" 2 "" "kytcfg: $message"$'\n'"$USAGE" "" $arguments
done

# --- Values in the locale's character set, both ways.
e2e_fresh_folder
LOCALE=C.UTF-8
expect "--set UTF-8 under C.UTF-8" 0 "" "" "KYT.CFG" --set 'config.handle=Zoë' 'config.full-name=│\x01\\é'
check_eq "--set UTF-8: the bytes of the PC set" "5a6f89 b3015c82" \
  "$(line_of KYT.CFG 5 | tr -d '\n' | od -An -tx1 | tr -d ' \n') $(line_of KYT.CFG 1 | tr -d '\n' | od -An -tx1 | tr -d ' \n')"
expect "--get under C.UTF-8" 0 $'Zoë\n│\\x01\\\\é\n' "" "" --get config.handle config.1
expect "--set a character the PC set lacks" 2 "" \
  "kytcfg: config.handle: '€' (U+20AC) at column 3 is not in the PC character set (code page 437); nothing was written"$'\n' "" \
  --set 'config.handle=Zo€'
expect "--set bytes that are no UTF-8" 2 "" \
  "kytcfg: pvp.1: byte \\xE9 at column 2 is no character of the PC character set (code page 437) in this locale; write such a byte as \\xNN; nothing was written"$'\n' "" \
  --set $'pvp.1=a\xe9'
expect "--set a C1 control, named by its number" 2 "" \
  "kytcfg: pvp.1: U+009B at column 1 is not in the PC character set (code page 437); nothing was written"$'\n' "" \
  --set $'pvp.1=\xc2\x9b'
LOCALE=C
expect "--get under LC_ALL=C" 0 $'Zo\\x89\n\\xB3\\x01\\\\\\x82\n' "" "" --get config.handle config.1
if e2e_latin1_locale; then
  LOCALE=$LATIN1
  expect "--get under Latin-1" 0 $'Zo\xeb\n\\xB3\\x01\\\\\xe9\n' "" "" --get config.handle config.1
  expect "--set under Latin-1" 0 "" "" "KYT.PVP" --set $'pvp.1=\xe0 la'
  check_eq "--set under Latin-1: the a grave of the PC set" "85206c61" \
    "$(line_of KYT.PVP 1 | tr -d '\n' | od -An -tx1 | tr -d ' \n')"
else
  E2E_FAILURES=$((E2E_FAILURES + 1))
fi
LOCALE=C
LOCALE_ENV=""

# --- A hidden value is never written back as its stars.
e2e_fresh_folder
for stars in '******' '**' '*******'; do
  expect "--set the password to stars: $stars" 2 "" \
    "kytcfg: config.password: '$stars' is how --list hides it, not a value (a star of the value itself is \\x2A); nothing was written"$'\n' "" \
    --set "config.password=$stars"
done
expect "--set the password to stars as \\x2A" 0 "" "" "KYT.CFG" --set 'config.password=\x2A*'
check_eq "--set the password to stars as \\x2A: stored" "**" "$(line_of KYT.CFG 6)"
expect "--set the password to the stars it is" 0 "" "kytcfg: no change; nothing was written"$'\n' "" \
  --set 'config.password=**'

# --- A --set that changes no byte writes nothing.
e2e_fresh_folder
expect "--set the value there" 0 "" "kytcfg: no change; nothing was written"$'\n' "" \
  --set config.handle=Grimwald config.5=Grimwald 'config.movement-file=DUNGEON'
check_eq "--set the value there: no file written anew" "$BEFORE_SAVE" "$AFTER_SAVE"
expect "--set --dry-run the value there" 0 "" "kytcfg: a dry run: no change"$'\n' "" \
  --set config.handle=Grimwald --dry-run
STDIN=$LIST
expect "--set --from the samples' own list" 0 "" \
  "kytcfg: standard input line 6: config.password is hidden in the list: left as it is
kytcfg: no change; nothing was written"$'\n' "" --set --from -
STDIN=/dev/null
check_eq "--set --from the samples' own list: no file written anew" "$BEFORE_SAVE" "$AFTER_SAVE"

# --- --set --from FILE and -.
e2e_fresh_folder
printf '# saved from ann\r\n\r\nconfig.handle\tAnn\r\npvp.2\tbats\\\\\\x5c\nrelog.1.when\t\n' >"$WORK/ann.list"
expect "--set --from a file" 0 "" "" "KYT.CFG KYT.PVP RELOG.KYT" --set --from ann.list config.rest=9
check_eq "--set --from a file: the lines" "Ann|bats\\\\|9|" \
  "$(line_of KYT.CFG 5)|$(line_of KYT.PVP 2)|$(line_of KYT.CFG 7)|$(line_of RELOG.KYT 1)"
check "--set --from a file: all five files written" all_five_written
STDIN="$WORK/ann.list"
expect "--set --from - --dry-run" 0 $'config.handle\tAnn\tBob\n' "kytcfg: a dry run: nothing was written"$'\n' "" \
  --set --from - config.handle=Bob --dry-run
STDIN=/dev/null
from_mistakes=(
  "no tab|config.handle Ann|not NAME, a tab and its value, as --list prints"
  "an unknown name|config.nick	Ann|no line is named 'config.nick'"
  "a second tab|config.handle	Ann	Bob|a second tab, but not followed by \"hidden\" alone (a tab in a value is \\x09)"
  "a bad value|config.handle	$(printf 'x%.0s' {1..256})|config.handle: 256 bytes, a line holds at most 255"
  "a bad escape|pvp.1	a\\q|pvp.1: the backslash at column 2 starts neither \\\\ nor \\xNN (two hex digits)"
)
for entry in "${from_mistakes[@]}"; do
  IFS='|' read -r what bad message <<<"$entry"
  printf 'pvp.1\tfine\n# a comment\n%s\n' "$bad" >"$WORK/bad.list"
  expect "--set --from, $what" 2 "" "kytcfg: bad.list line 3: $message; nothing was written"$'\n' "" \
    --set --from bad.list pvp.2=fine
done
expect "--set --from a file that is not there" 2 "" \
  "kytcfg: cannot read none.list: No such file or directory; nothing was written"$'\n' "" \
  --set --from none.list
mkdir "$WORK/folder.list"
expect "--set --from a folder" 2 "" "kytcfg: cannot read folder.list: Is a directory; nothing was written"$'\n' "" \
  --set --from folder.list
# A stream without line ends is refused once a line is longer than any list's.
expect "--set --from /dev/zero" 2 "" \
  "kytcfg: /dev/zero line 1: longer than 4096 bytes, more than any line of a list; nothing was written"$'\n' "" \
  --set --from /dev/zero
STDIN=/dev/zero
expect "--set --stdin from /dev/zero" 2 "" \
  "kytcfg: config.handle: the value on standard input is longer than 4096 bytes, more than any line holds; nothing was written"$'\n' "" \
  --set --stdin config.handle
STDIN=/dev/null

# --- The round trip: --list into --set --from - copies every value but the
# hidden password, byte for byte, in any locale.
for LOCALE in C C.UTF-8; do
  e2e_fresh_folder
  mkdir "$WORK/ann" "$WORK/bob"
  cp -a "$SOURCE_DIR/examples/." "$WORK/ann/"
  cp -a "$SOURCE_DIR/examples/." "$WORK/bob/"
  (cd "$WORK/ann" && "$KYTCFG" --set 'config.password=ann s3cret' 'config.handle=Ann\x82\xFF\xB3' \
    'pvp.1=a\x1B[31m\\b\x09|' 'relog.25.put=\x7F\xE0' 'movement.9=north; east')
  (cd "$WORK/bob" && "$KYTCFG" --set 'config.password=bob')
  (cd "$WORK" && LC_ALL=$LOCALE "$KYTCFG" -C ann --list | LC_ALL=$LOCALE "$KYTCFG" -C bob --set --from - 2>"$ERR")
  check_eq "round trip under $LOCALE: exit 0" "0" "$?"
  same_text "round trip under $LOCALE: stderr" \
    "kytcfg: standard input line 6: config.password is hidden in the list: left as it is"$'\n' "$ERR"
  for file in KYT.SPL KYT.PVP DUNGEON.MOV RELOG.KYT; do
    check "round trip under $LOCALE: $file the same" cmp "$WORK/ann/$file" "$WORK/bob/$file"
  done
  check "round trip under $LOCALE: KYT.CFG the same but line 6" \
    cmp <(sed 6d "$WORK/ann/KYT.CFG") <(sed 6d "$WORK/bob/KYT.CFG")
  check_eq "round trip under $LOCALE: bob's password stays" "bob" "$(line_of bob/KYT.CFG 6)"
done
LOCALE=C
(cd "$WORK" && "$KYTCFG" -C ann --list --show-secrets | "$KYTCFG" -C bob --set --from -)
check "round trip --show-secrets: the password too" cmp "$WORK/ann/KYT.CFG" "$WORK/bob/KYT.CFG"
# A list saved to a file is named from where kytcfg starts, as --diff's
# other side is, not from the folder -C names (which holds a list of the
# same name, that must not be read).
listed_handle=$(line_of ann/KYT.CFG 5)
(cd "$WORK" && "$KYTCFG" -C ann --list >saved.list && "$KYTCFG" -C ann --set config.handle=Changed)
printf 'config.handle\tNot this one\r\n' >"$WORK/bob/saved.list"
(cd "$WORK" && "$KYTCFG" -C bob --set config.handle=Bob && "$KYTCFG" -C bob --set --from saved.list 2>"$ERR")
check_eq "-C bob --set --from saved.list: exit 0" "0" "$?"
check_eq "-C bob --set --from saved.list: the list beside the start read" "$listed_handle" \
  "$(line_of bob/KYT.CFG 5)"

# --- --diff against a folder and a list.
e2e_fresh_folder
mkdir "$WORK/other"
cp -a "$SOURCE_DIR/examples/." "$WORK/other/"
expect "--diff the same set" 0 "" "" "" --diff other
(cd "$WORK/other" && "$KYTCFG" --set config.handle=Bob config.password=pw 'pvp.2=\x01')
expect "--diff two sets" 1 $'config.handle\tGrimwald\tBob\nconfig.password\t******\t**\npvp.mobiles\twraith,troll,cave bear\t\\x01\n' \
  "" "" --diff other
expect "--diff --by-line --show-secrets" 1 $'config.5\tGrimwald\tBob\nconfig.6\tsecret\tpw\npvp.2\twraith,troll,cave bear\t\\x01\n' \
  "" "" --diff other --by-line --show-secrets
expect "-C DIR --diff: the other named from where kytcfg started" 1 $'config.handle\tBob\tGrimwald\nconfig.password\t**\t******\npvp.mobiles\t\\x01\twraith,troll,cave bear\n' \
  "" "" -C other --diff .
printf 'config.handle\tGrimwald\npvp.2\tbats\nconfig.password\t**\thidden\n' >"$WORK/some.list"
expect "--diff a list: only its lines, not the hidden one" 1 $'pvp.mobiles\twraith,troll,cave bear\tbats\n' \
  "" "" --diff some.list
STDIN="$WORK/some.list"
expect "--diff - (a list on standard input)" 1 $'pvp.mobiles\twraith,troll,cave bear\tbats\n' "" "" --diff -
STDIN=/dev/null
expect "--diff a folder that is not there" 2 "" \
  "kytcfg: cannot read 'nowhere' for --diff: No such file or directory"$'\n' "" --diff nowhere
rm "$WORK/other/KYT.SPL"
expect "--diff a folder without KYT.SPL: trouble, not a difference" 2 "" \
  "kytcfg: KYT.SPL not found in @DIR@/other"$'\n' "" --diff other
printf 'pvp.2 bats\n' >"$WORK/bad.list"
expect "--diff a bad list" 2 "" \
  "kytcfg: the list of --diff line 1: not NAME, a tab and its value, as --list prints"$'\n' "" --diff bad.list

# --- --json: one document a real parser reads, every byte kept.
e2e_fresh_folder
printf 'a\033[31m\\b\202\t|\377x\r\nMobs \263\r\n' >"$WORK/KYT.PVP"
truncate -s 5599 "$WORK/KYT.HLP"
json_check() {  # json_check WHAT PYTHON-ASSERTIONS: reads $OUT as the document `d`
  check "$1" python3 -c "
import json, sys
d = json.load(open(sys.argv[1], encoding='utf-8'))
def raw(v): return bytes.fromhex(v['hex']) if 'hex' in v else v['text'].encode('cp437')
def lines(name): return open(sys.argv[2] + '/' + name, 'rb').read().split(b'\r\n')
$2" "$OUT" "$WORK"
}
expect "--list --json" 0 @ANY@ "" "" --list --json
json_check "--list --json: every value's bytes are the file's" "
files = {'config': 'KYT.CFG', 'movement': 'DUNGEON.MOV', 'spells': 'KYT.SPL', 'pvp': 'KYT.PVP', 'relog': 'RELOG.KYT'}
assert d['folder'] == sys.argv[2], d['folder']
assert len(d['fields']) == 104
for f in d['fields']:
    file, n = f['line'].split('.')
    if f['value'].get('hidden'): assert f['name'] == 'config.password' and f['value']['text'] == '******'; continue
    assert raw(f['value']) == lines(files[file])[int(n) - 1], f
pvp = [f for f in d['fields'] if f['line'] == 'pvp.1'][0]['value']
assert pvp['hex'] == '611b5b33316d5c6282097cff78' and pvp['text'] == 'a\ufffd[31m\\\\bé\ufffd|\ufffdx', pvp
assert [f for f in d['fields'] if f['line'] == 'pvp.2'][0]['value'] == {'text': 'Mobs │'}"
expect "--get --json --show-secrets" 0 @ANY@ "" "" --get config.6 pvp.mobiles --json --show-secrets
json_check "--get --json: the names asked, the secret shown" "
assert [(f['name'], f['line'], f['value']) for f in d['fields']] == [('config.6', 'config.6', {'text': 'secret'}), ('pvp.mobiles', 'pvp.2', {'text': 'Mobs │'})], d"
expect "--check --json" 1 @ANY@ "" "" --check --json
json_check "--check --json: the problems" "
assert d['problems'] == ['KYT.PVP line 1: byte \\\\x1B at column 2 is not printable', 'KYT.HLP: shorter than 5600 bytes'], d['problems']"
truncate -s 5600 "$WORK/KYT.HLP"
expect "--set --dry-run --json" 0 @ANY@ "kytcfg: a dry run: nothing was written"$'\n' "" \
  --set config.password=pw 'pvp.2=\x01x' --dry-run --json
json_check "--set --dry-run --json: the changes" "
c = d['changes']
assert [(x['name'], x['line']) for x in c] == [('config.password', 'config.6'), ('pvp.mobiles', 'pvp.2')], c
assert c[0]['old'] == {'text': '******', 'hidden': True} and c[0]['new'] == {'text': '**', 'hidden': True}, c
assert c[1]['old'] == {'text': 'Mobs │'} and c[1]['new'] == {'text': '\ufffdx', 'hex': '0178'}, c"
mkdir "$WORK/other"
cp -a "$SOURCE_DIR/examples/." "$WORK/other/"
expect "--diff --json" 1 @ANY@ "" "" --diff other --json
json_check "--diff --json: each difference with both values" "
assert d['other'] == 'other', d
assert [x['name'] for x in d['differences']] == ['pvp.players', 'pvp.mobiles'], d
assert raw(d['differences'][0]['a']) == lines('KYT.PVP')[0] and raw(d['differences'][0]['b']) == lines('other/KYT.PVP')[0], d"
expect "--diff --json, none" 0 @ANY@ "" "" --diff . --json
json_check "--diff --json, none: an empty array" "assert d['differences'] == [], d"

# --- --check: exit 0 on the samples; each problem one line, exit 1; nothing written.
e2e_fresh_folder
expect "--check on the samples" 0 "" "" "" --check
check_cases=(
  "no KYT.SPL|rm KYT.SPL|KYT.SPL: missing"
  "no RELOG.KYT|rm RELOG.KYT|RELOG.KYT: missing; a save creates it with empty lines"
  "a short KYT.HLP|truncate -s 5599 KYT.HLP|KYT.HLP: shorter than 5600 bytes"
  "a line beyond the count|printf 'more\r\n' >>KYT.PVP|KYT.PVP: line 3 is beyond the 2 it holds; a save drops it"
  "a line of 300 bytes|{ printf 'y%.0s' {1..300}; printf '\r\nb\r\n'; } >KYT.PVP|KYT.PVP line 1: 300 bytes; only the first 255 are read"
  "LF-only ends|printf 'a\nb\n' >KYT.PVP|KYT.PVP line 1: ends with LF alone, not CR LF
KYT.PVP line 2: ends with LF alone, not CR LF"
  "no movement file|rm DUNGEON.MOV|KYT.CFG line 2: the movement name 'DUNGEON' names no file of this folder"
  "a byte that is not printable|printf 'a\007b\r\nb\r\n' >KYT.PVP|KYT.PVP line 1: byte \\x07 at column 2 is not printable"
  "a journal cut short|printf 'kytcfg file set 2\nRKYT.CFG' >.kytcfg-save-999999998|.kytcfg-save-999999998: left by a save that replaced nothing; the next kytcfg --set or screen start removes it"
  "a journal in no form of ours|printf 'R KYT.CFG\n' >.kytcfg-save-999999998|left alone .kytcfg-save-999999998: it is not in the form of kytcfg's journals; kytcfg did not write it"
)
for entry in "${check_cases[@]}"; do
  IFS='|' read -r what spoil problems <<<"$entry"
  problems=${entry#*|*|}
  e2e_fresh_folder
  (cd "$WORK" && eval "$spoil")
  expect "--check, $what" 1 "$problems"$'\n' "" "" --check
done

# --- The screen after --set shows the new value; kytcfg alone runs as before.
e2e_fresh_folder
expect "--set before the screen" 0 "" "" "KYT.CFG" --set config.handle=Morwen
e2e_start
e2e_wait_for "[Hit Enter]" || exit 1
e2e_keys Enter
e2e_wait_for "Your Option:" || exit 1
e2e_keys 1
e2e_wait_for "[A]" || exit 1
check "the screen shows the handle set" grep -qE '\[E\] Handle: +Morwen' <(e2e_screen)
e2e_keys Escape
e2e_wait_for "Main Menu" || exit 1
e2e_keys 0
check_eq "the screen after --set: quits with 0" "0" "$(e2e_wait_exit)"
check_eq "the screen after --set: no changed lines listed" "" "$(e2e_screen | grep -E '^config\.')"

# A second kytcfg while the screen holds the folder: exit 2, nothing read or written.
e2e_fresh_folder
e2e_start
e2e_wait_for "[Hit Enter]" || exit 1
holder=$(program_pid)
held="kytcfg: @DIR@ is being edited by another kytcfg (process $holder)"$'\n'
# Reads take no lock: they run beside the screen; a --set is refused.
expect "--get while the screen runs" 0 "$(sed -n 5p "$WORK/KYT.CFG" | tr -d '\r')"$'\n' "" "" --get config.5
expect "--set while the screen runs" 2 "" "$held" "" --set config.5=x
expect "--check while the screen runs" 0 "" "" "" --check
expect "--list --json while the screen runs" 0 @ANY@ "" "" --list --json pvp
expect "--diff while the screen runs" 0 "" "" "" --diff "$SOURCE_DIR/examples"
expect "--set --from while the screen runs" 2 "" "$held" "" --set --from "$LIST"
e2e_keys Enter
e2e_wait_for "Your Option:" || exit 1
e2e_keys 0
check_eq "the screen beside them: quits with 0" "0" "$(e2e_wait_exit)"

# After a save, the changed lines follow the last screen, the password as stars.
e2e_fresh_folder
e2e_start
e2e_change_full_name "Zed Tester"
e2e_keys 1
e2e_wait_for "[F]" || exit 1
e2e_keys f
e2e_wait_for "New Line" || exit 1
e2e_type "hunter2"
e2e_keys Enter
e2e_wait_for "[F]" || exit 1
e2e_keys q
e2e_wait_for "ON EXIT" || exit 1
e2e_keys 0
check_eq "changed lines after the screen: exit 0" "0" "$(e2e_wait_exit)"
check "changed lines after the screen: the farewell stays" e2e_wait_for "Thanks for using KYT!" 2
listed=$(e2e_screen | sed -n '/Thanks for using KYT!/,$p' | grep -E '^config\.' | tr -s ' \t' ' ')
check_eq "changed lines after the screen: name, old and new value" \
  "config.full-name Tamsin Harrow Zed Tester
config.password ****** *******" "$listed"

# kytcfg DIR: the screen on another folder; a missing file named with the folder.
e2e_fresh_folder
mkdir "$WORK/other"
cp -a "$SOURCE_DIR/examples/." "$WORK/other/"
e2e_start other
e2e_change_full_name "Other Folder"
e2e_keys 0
check_eq "kytcfg DIR: exit 0" "0" "$(e2e_wait_exit)"
check_eq "kytcfg DIR: DIR's KYT.CFG saved" "Other Folder" "$(line_of other/KYT.CFG 1)"
check_eq "kytcfg DIR: the current folder's KYT.CFG untouched" "Tamsin Harrow" "$(line_of KYT.CFG 1)"
rm "$WORK/other/KYT.SPL"
e2e_start -C other
check_eq "kytcfg -C DIR without KYT.SPL: exit 1" "1" "$(e2e_wait_exit)"
check "kytcfg -C DIR without KYT.SPL: the screen's message" e2e_wait_for "KYT.SPL not found!" 2
check "kytcfg -C DIR without KYT.SPL: stderr names the folder" \
  e2e_wait_for "kytcfg: KYT.SPL not found in $(cd "$WORK/other" && pwd -P)" 2

# The script of docs/scripting.md that sets the password in several folders
# works as it says: every folder it can save is changed, the others are named.
docs_script=$(sed -n '/^A new password for every character/,/^```$/p' "$SOURCE_DIR/docs/scripting.md" |
  sed -n '/^```sh$/,/^```$/p' | sed '1d;$d')
check "docs/scripting.md: the password script is there" test -n "$docs_script"
home="$E2E_DIR/home"
mkdir -p "$home/kyt"
for who in ann bob cid; do mkdir "$home/kyt/$who" && cp -a "$SOURCE_DIR/examples/." "$home/kyt/$who/"; done
rm "$home/kyt/cid/KYT.CFG"
printf '%s\n' "$docs_script" >"$E2E_DIR/docs_script.sh"
(HOME="$home" PATH="$(dirname "$KYTCFG"):$PATH" bash "$E2E_DIR/docs_script.sh" \
  <<<'n3w pass' >"$OUT" 2>"$ERR")
check_eq "docs/scripting.md script: exit 1 for the folder it could not change" "1" "$?"
check_eq "docs/scripting.md script: the changed folders" "changed: $home/kyt/ann/
changed: $home/kyt/bob/" "$(grep . "$OUT")"
check "docs/scripting.md script: the folder not changed is named" grep -qF "NOT changed: $home/kyt/cid/ (exit code 1)" "$ERR"
check_eq "docs/scripting.md script: the new password in both" "n3w pass n3w pass" \
  "$(sed -n 6p "$home/kyt/ann/KYT.CFG" | tr -d '\r') $(sed -n 6p "$home/kyt/bob/KYT.CFG" | tr -d '\r')"


# The one line of docs/scripting.md and README that copies a character's
# settings but the handle and the password does so.
copy_line=$(grep -m1 '^kytcfg -C ~/kyt/ann --list | grep' "$SOURCE_DIR/docs/scripting.md")
check "docs/scripting.md: the copy line is there" test -n "$copy_line"
check "README: the same copy line" grep -qxF "    $copy_line" "$SOURCE_DIR/README.md"
(cd "$home/kyt/ann" && "$KYTCFG" --set config.handle=Ann config.rest=17 'pvp.1=a\x82b' 'relog.3.put=hi')
(HOME="$home" PATH="$(dirname "$KYTCFG"):$PATH" bash -c "$copy_line" >"$OUT" 2>"$ERR")
check_eq "the copy line: exit 0" "0" "$?"
check "the copy line: bob has ann's lines but the handle and the password" \
  cmp <(sed '5,6d' "$home/kyt/ann/KYT.CFG") <(sed '5,6d' "$home/kyt/bob/KYT.CFG")
check_eq "the copy line: bob's handle and password stay" "Grimwald|n3w pass" \
  "$(sed -n 5p "$home/kyt/bob/KYT.CFG" | tr -d '\r')|$(sed -n 6p "$home/kyt/bob/KYT.CFG" | tr -d '\r')"
for file in KYT.SPL KYT.PVP DUNGEON.MOV RELOG.KYT; do
  check "the copy line: $file as ann's" cmp "$home/kyt/ann/$file" "$home/kyt/bob/$file"
done

e2e_finish
