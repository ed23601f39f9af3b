#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The pictures in docs/screenshots/ are what the program draws on examples/
# today, byte for byte (`make screenshots` redraws them), and drawing a
# picture leaves the folder it is drawn from as it was, even when the keys
# edit a field and quit with saving on.
set -u
tool="${BUILD_DIR:?}/screenshot"
pictures="${SOURCE_DIR:?}/docs/screenshots"
[ -x "$tool" ] || { echo "FAIL $tool is not built"; exit 1; }
work="$BUILD_DIR/screenshots-check"
rm -rf "$work" && mkdir -p "$work" || exit 1
failures=0
fail() { echo "FAIL $1"; failures=$((failures + 1)); }

for screen in main-menu main-configuration troubleshooting; do
  if ! "$tool" "$SOURCE_DIR/examples" --screen "$screen" "$work/$screen.svg"; then
    fail "$screen: the tool failed"
  elif cmp -s "$pictures/$screen.svg" "$work/$screen.svg"; then
    echo "ok   $screen.svg is the screen the program draws"
  else
    fail "$screen.svg differs from the screen the program draws; run make screenshots and check it in"
    diff "$pictures/$screen.svg" "$work/$screen.svg" | head -n 20
  fi
done
for look in "8 main-menu-8-colours" "none main-menu-no-colour"; do
  read -r depth picture <<<"$look"
  if ! "$tool" --look "$depth" "$SOURCE_DIR/examples" --screen main-menu "$work/$picture.svg"; then
    fail "$picture: the tool failed"
  elif cmp -s "$pictures/$picture.svg" "$work/$picture.svg"; then
    echo "ok   $picture.svg is the main menu in that look"
  else
    fail "$picture.svg differs from what the program draws; run make screenshots and check it in"
  fi
done
# The looks differ as the look function has them: 8 colours draw the
# bright half bold in the dark colours, no colour draws no colour but grey.
grep -q 'font-weight="bold"' "$pictures/main-menu-8-colours.svg" || fail "8 colours: nothing bold"
grep -q '#ff55ff' "$pictures/main-menu-8-colours.svg" && fail "8 colours: a bright colour drawn"
fills=$(grep -o 'fill="#[0-9a-f]*"' "$pictures/main-menu-no-colour.svg" | sort -u | tr '\n' ' ')
[ "$fills" = 'fill="#000000" fill="#aaaaaa" ' ] || fail "no colour: colours drawn: $fills"
grep -q 'font-weight="bold"' "$pictures/main-menu-no-colour.svg" || fail "no colour: nothing bold"
"$tool" --look 4 "$SOURCE_DIR/examples" --screen main-menu "$work/x.svg" 2>/dev/null &&
  fail "--look 4 is taken"

# A new Handle, then Q to the menu and 0 to quit: the program saves, but
# into the tool's scratch copy only.
cp -r "$SOURCE_DIR/examples" "$work/folder" || exit 1
if ! "$tool" "$work/folder" '\r1ENewName\rQ0' "$work/saved.svg"; then
  fail "edit and quit: the tool failed"
else
  if grep -q '>Changes</text>' "$work/saved.svg" && grep -q '>saved.</text>' "$work/saved.svg"; then
    echo "ok   the keys reached the save at the exit"
  else
    fail "the last screen does not read \"Changes saved.\""
  fi
  if diff -r "$SOURCE_DIR/examples" "$work/folder" >/dev/null; then
    echo "ok   the folder is unchanged after a run that saved"
  else
    fail "the run changed the folder it was drawn from"
  fi
fi

if [ $failures -ne 0 ]; then echo "$failures check(s) failed"; exit 1; fi
echo "the pictures are up to date"
