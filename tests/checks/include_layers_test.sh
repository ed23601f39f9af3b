#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Calls go down only: app -> console -> platform, and the presenter
# (terminal/) beside them, the only code that sees curses. An include that
# runs upward, or curses outside terminal/, fails this check. The check is
# also run on a scratch tree with one planted upward include, which must
# fail, so that a broken check cannot pass silently.
set -u
cd "${SOURCE_DIR:?}"

# What each folder may include of the project's own folders. app/main.cpp
# is the entry point: it alone wires the presenter under the program.
allowed_for() {
  case "$1" in
    platform/*) echo "platform" ;;
    console/*) echo "platform console" ;;
    app/main.cpp) echo "platform console app terminal" ;;
    app/*) echo "platform console app" ;;
    terminal/*) echo "platform terminal" ;;
  esac
}

# check_tree ROOT: prints every include that breaks the rules; status 1 if any.
check_tree() {
  local root=$1 bad=0 file folder line target allowed
  while IFS= read -r file; do
    allowed=$(allowed_for "$file")
    while IFS= read -r line; do
      if [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*[\<\"]([^\>\"]+) ]]; then
        target=${BASH_REMATCH[1]}
        case "$target" in
          curses.h | ncurses.h | term.h | termcap.h | ncursesw/* | ncurses/*)
            [[ $file == terminal/* ]] || { echo "$file: curses outside terminal/: $target"; bad=1; }
            continue ;;
        esac
        folder=${target%%/*}
        [[ $target == */* ]] || continue
        case " platform console app terminal " in *" $folder "*) ;; *) continue ;; esac
        case " $allowed " in
          *" $folder "*) ;;
          *) echo "$file: includes upward: $target"; bad=1 ;;
        esac
      fi
    done <"$root/$file"
  done < <(cd "$root" && find app console platform terminal -name '*.cpp' -o -name '*.h' | sort)
  return $bad
}

if ! check_tree .; then
  echo "Calls go down only: move the code or the declaration to the lower layer."
  exit 1
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp -r app console platform terminal "$scratch/"
echo '#include "app/script_files.h"' >>"$scratch/platform/text_screen.cpp"
if check_tree "$scratch" >/dev/null; then
  echo "the check passed a tree with platform/ including app/"
  exit 1
fi
cp platform/text_screen.cpp "$scratch/platform/text_screen.cpp"
echo '#include <curses.h>' >>"$scratch/console/line_input.cpp"
if check_tree "$scratch" >/dev/null; then
  echo "the check passed a tree with curses in console/"
  exit 1
fi
echo "every include runs downward; planted ones are caught"
