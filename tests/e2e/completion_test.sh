#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Shell completion as each shell does it, from the files where the install
# puts them: fish's own completer, and bash (with bash-completion) and zsh
# typed into in a tmux pane, Tab pressed and the line read back. The
# options and names come from the program on PATH.
source "$(dirname "$0")/lib.sh"
for shell in bash zsh fish; do
  command -v "$shell" >/dev/null || { echo "FAIL $shell is missing (make deps installs it)"; exit 1; }
done
BASH_COMPLETION=/usr/share/bash-completion/bash_completion
[ -r "$BASH_COMPLETION" ] || { echo "FAIL bash-completion is missing (make deps installs it)"; exit 1; }

prefix="$E2E_DIR/prefix"
cmake --install "$BUILD_DIR" --prefix "$prefix" --component completion >"$E2E_DIR/install.log" 2>&1 ||
  { echo "FAIL the install of the completion files:"; cat "$E2E_DIR/install.log"; exit 1; }
for file in bash-completion/completions/kytcfg zsh/vendor-completions/_kytcfg \
  fish/vendor_completions.d/kytcfg.fish; do
  check "installed: share/$file" test -f "$prefix/share/$file"
done
bin="$E2E_DIR/bin"
mkdir -p "$bin" "$E2E_DIR/home"
ln -s "$KYTCFG" "$bin/kytcfg"
e2e_fresh_folder
mkdir "$WORK/ann" "$WORK/bob"
cp -a "$SOURCE_DIR/examples/." "$WORK/ann/"
SHELL_ENV=(env -i HOME="$E2E_DIR/home" PATH="$bin:/usr/bin:/bin" TERM=xterm LC_ALL=C.UTF-8
  XDG_DATA_DIRS="$prefix/share" XDG_CONFIG_HOME="$E2E_DIR/home/.config" KYTCFG_E2E_RUN="$E2E_SOCKET")

# Each case: the line typed, and what it reads after Tab (every case
# changes it, so that a Tab that completes nothing fails).
cases=(
  "kytcfg --get config.ha|kytcfg --get config.handle"
  "kytcfg -C ann --list spells.1.ti|kytcfg -C ann --list spells.1.timer"
  "kytcfg --set pvp.pl|kytcfg --set pvp.players="
  "kytcfg --by-l|kytcfg --by-line"
  "kytcfg --show-s|kytcfg --show-secrets"
  "kytcfg -C an|kytcfg -C ann/"
  "kytcfg --diff bo|kytcfg --diff bob/"
)

# fish: its completer lists the candidates for a line.
for entry in "${cases[@]}"; do
  typed=${entry%%|*} wanted=${entry#*|}
  got=$(cd "$WORK" && "${SHELL_ENV[@]}" fish -c "complete -C '$typed'" 2>&1 | cut -f1)
  word=${wanted##* } typedword=${typed##* }
  check "fish: '$typed' offers ${word}" grep -qxF -- "$word" <<<"$got"
  check "fish: '$typed' offers nothing else" test "$(grep -c "^$typedword" <<<"$got")" = \
    "$(grep -c . <<<"$got")"
done
got=$(cd "$WORK" && "${SHELL_ENV[@]}" fish -c "complete -C 'kytcfg --list '" | wc -l)
check_eq "fish: every name after --list" "104" "$got"
got=$(cd "$WORK" && "${SHELL_ENV[@]}" fish -c "complete -C 'kytcfg -C ann --list --by-line config.2'")
check_eq "fish: --by-line names the lines" "config.2 config.20 config.21 config.22 config.23 config.24 config.25 config.26 config.27 config.28" \
  "$(sort <<<"$got" | tr '\n' ' ' | sed 's/ $//')"

for shell in bash zsh; do
  case $shell in
    bash) start="bash --norc --noprofile"
      setup="source $BASH_COMPLETION; PS1='READY> '" ;;
    zsh) start="zsh -f"
      setup="fpath=($prefix/share/zsh/vendor-completions \$fpath); autoload -Uz compinit; compinit -u -d $E2E_DIR/zcompdump; PS1='READY> '" ;;
  esac
  e2e_new_session -d -x 200 -y 25 -c "$WORK" "${SHELL_ENV[*]} $start" || exit 1
  e2e_type "$setup"
  e2e_keys Enter
  e2e_wait_for "READY>" 5 || exit 1
  e2e_keys C-l
  for entry in "${cases[@]}"; do
    typed=${entry%%|*} wanted=${entry#*|}
    e2e_keys C-u
    e2e_type "$typed"
    e2e_keys Tab
    e2e_wait_until 5 e2e_screen_has "$wanted"
    line=$(e2e_screen | grep -F "READY> " | tail -n 1 | sed 's/^READY> //; s/[[:space:]]*$//')
    check_eq "$shell: '$typed' and Tab" "$wanted" "$line"
    e2e_keys C-u C-l
  done
  e2e_tmux kill-server >/dev/null 2>&1
done
e2e_finish
