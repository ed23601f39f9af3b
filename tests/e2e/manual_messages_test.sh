#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every message the manual page quotes is one the program writes, word for
# word. The quotes are the lines of its displays (outside EXAMPLES) and its
# bold passages that start with "kytcfg:" or end a sentence ("Success!",
# "Changes saved."), an italic word in them standing for any text (dir, N).
# The program's messages are what it shows and writes on standard error in
# one walk through the cases the page describes: start-up, an edit, a file
# changed on disk, a failed save and its report, a second kytcfg, a missing
# file; a message no walk can reach in seconds ("Time expired!") must be a
# text of the binary. A page with one planted difference must fail.
source "$(dirname "$0")/lib.sh"
command -v groff >/dev/null || { echo "SKIP: groff is not installed (apt-get install groff-base)"; exit 77; }
command -v strace >/dev/null || { echo "SKIP: strace is not installed (make deps)"; exit 77; }
page="${BUILD_DIR:?}/man/kytcfg.1"

# The quoted messages, one a line, each as an extended regular expression.
quoted_messages() {
  # The displays: the lines between .nf and .fi, outside EXAMPLES.
  sed -n '/^\.SH/h; /^\.nf/,/^\.fi/{ x; /^\.SH EXAMPLES/{ x; d; }; x; /^\.[nf][fi]$/d; p; }' "$1" |
    sed 's/\\-/-/g; s/\\&//g; s/\\(aq/'"'"'/g' | sed -E 's/[][().*+?|{}^$\\]/\\&/g; s/^/^/; s/$/$/'
  # The bold passages: bold (\x01) and italic (\x02) characters from the
  # overstrikes of -Tascii, italic words turned into ".+".
  LC_ALL=C groff -man -Tascii -rLL=2000n -P-c "$1" 2>/dev/null | perl -ne '
    s/_\x08(.)/\x02$1/g; s/(.)\x08\1/\x01$1/g;
    while (/(\x01.(?:[\x01\x02].| (?=[\x01\x02]))*)/g) {
      my $run = $1;
      (my $text = $run) =~ s/[\x01\x02]//g;
      next unless $text =~ /^kytcfg: / || $text =~ /[!.]$/ && $text =~ / |!/;
      my $regex = "";
      while ($run =~ /\x01(.)|(\x02.(?:\x02.)*)|( )/g) {
        if (defined $1) { ($c = $1) =~ s/([][(){}.*+?^\$|\\])/\\$1/; $regex .= $c } elsif (defined $2) { $regex .= ".+" } else { $regex .= " " }
      }
      print $text =~ /^kytcfg: / ? "^$regex\$\n" : "$regex\n";
    }' | sort -u
}

SEEN="$E2E_DIR/seen"
: >"$SEEN"
see() { e2e_screen >>"$SEEN"; }
E2E_STDERR="$E2E_DIR/stderr"
: >"$E2E_STDERR"

# An edit, a file changed on disk, a failed save (KYT.SPL turned into a
# folder) and its report, then the same failure of a --set; a second kytcfg
# while the first holds the folder.
e2e_fresh_folder
e2e_start
e2e_wait_for "[Hit Enter]" && see
e2e_keys Enter && e2e_keys 1 && e2e_keys E && e2e_wait_for "New Line" && see
e2e_type "Morwen" && e2e_keys Enter && e2e_keys q && e2e_wait_for "ON EXIT" && see
"$KYTCFG" -C "$WORK" --set config.1=x >/dev/null 2>>"$E2E_STDERR"
printf 'more\r\n' >>"$WORK/KYT.SPL"
e2e_keys 0 && e2e_wait_for "changed on disk" && see
rm "$WORK/KYT.SPL" && mkdir "$WORK/KYT.SPL"
e2e_keys o && e2e_wait_for "Not saved" && see
e2e_keys q
check_eq "the failed save quit: exit code 5" 5 "$(e2e_wait_exit)"
rmdir "$WORK/KYT.SPL" && printf 'spl\r\n' >"$WORK/KYT.SPL"
strace -f -qq -o /dev/null -e trace=rename,renameat,renameat2 -e inject=rename,renameat,renameat2:error=EIO \
  "$KYTCFG" -C "$WORK" --set config.1=x >/dev/null 2>>"$E2E_STDERR"

# A save, and a missing file.
e2e_fresh_folder
e2e_start
e2e_wait_for "[Hit Enter]" && e2e_keys Enter && e2e_keys 1 && e2e_keys E && e2e_wait_for "New Line"
e2e_type "Morwen" && e2e_keys Enter && e2e_keys q && e2e_keys 0
check_eq "the save: exit code 0" 0 "$(e2e_wait_exit)"
see
e2e_fresh_folder
rm "$WORK/KYT.CFG"
e2e_start
check_eq "no KYT.CFG: exit code 1" 1 "$(e2e_wait_exit)"
see
# The commands' own words: a --set that changes nothing, an output lost.
e2e_fresh_folder
"$KYTCFG" -C "$WORK" --set config.rest=60 >/dev/null 2>>"$E2E_STDERR"
"$KYTCFG" -C "$WORK" --list >&- 2>>"$E2E_STDERR"
cat "$E2E_STDERR" >>"$SEEN"
strings -n 4 "$KYTCFG" >"$E2E_DIR/binary"

# The messages no walk of a few seconds can reach: held against the texts
# of the binary instead.
unreachable='^Time expired!$|^The next start puts every file back'

# unmatched PAGE: prints each quoted message the program was not seen to write.
unmatched() {
  local regex
  while IFS= read -r regex; do
    if grep -qE -- "$unreachable" <<<"$regex"; then
      grep -qE -- "$regex" "$E2E_DIR/binary" || echo "$regex"
    else
      grep -qE -- "$regex" "$SEEN" || echo "$regex"
    fi
  done < <(quoted_messages "$1")
}

quotes=$(quoted_messages "$page")
check "the page quotes the messages of every case (found $(grep -c . <<<"$quotes"))" \
  test "$(grep -c . <<<"$quotes")" -ge 10
missing=$(unmatched "$page")
check_eq "every message the manual page quotes is the program's" "" "$missing"
sed 's/is being edited by another kytcfg/is edited by another kytcfg/' "$page" >"$E2E_DIR/planted.1"
check "a page with a message that is not the program's fails" test -n "$(unmatched "$E2E_DIR/planted.1")"
sed 's/^No file was changed\.$/Nothing was changed./; s/No file was changed\./Nothing was changed./' \
  "$page" >"$E2E_DIR/planted.1"
check "  and one with a display line that is not" test -n "$(unmatched "$E2E_DIR/planted.1")"

e2e_finish
