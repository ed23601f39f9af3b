# SPDX-License-Identifier: MIT
# bash completion for kytcfg. The options are those `kytcfg --help` lists
# and the names those `kytcfg --list --names` prints, so that both come
# from the program that runs; folders after -C, files after --diff and
# --from, a folder where the command line names one.

# The options of kytcfg --help: its lines "  -C DIR", "  -h, --help".
_kytcfg_options() {
  "$1" --help 2>/dev/null | sed -nE 's/^  (-[-a-zA-Z]+)(, (-[-a-zA-Z]+))?.*/\1 \3/p'
}

_kytcfg() {
  local program=${COMP_WORDS[0]} cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
  local i command="" folder=() byline=()
  for ((i = 1; i < COMP_CWORD; i++)); do
    case ${COMP_WORDS[i]} in
      -C) folder=(-C "${COMP_WORDS[i + 1]/#\~/$HOME}"); ((i++)) ;;
      --diff | --from) ((i++)) ;;
      --by-line) byline=(--by-line) ;;
      --list | --get | --set) command=${COMP_WORDS[i]} ;;
    esac
  done
  COMPREPLY=()
  case $prev in
    -C) compopt -o filenames 2>/dev/null; mapfile -t COMPREPLY < <(compgen -d -- "$cur"); return ;;
    --diff | --from)
      compopt -o filenames 2>/dev/null
      mapfile -t COMPREPLY < <(compgen -f -- "$cur")
      return ;;
    =) return ;;  # a value after NAME=
  esac
  if [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$(_kytcfg_options "$program")" -- "$cur")
    return
  fi
  local names
  case $command in
    --list | --get)
      names=$("$program" "${folder[@]}" --list --names "${byline[@]}" 2>/dev/null)
      mapfile -t COMPREPLY < <(compgen -W "$names" -- "$cur") ;;
    --set)
      names=$("$program" "${folder[@]}" --list --names 2>/dev/null | sed 's/$/=/')
      mapfile -t COMPREPLY < <(compgen -W "$names" -- "$cur")
      compopt -o nospace 2>/dev/null ;;
    *) compopt -o filenames 2>/dev/null; mapfile -t COMPREPLY < <(compgen -d -- "$cur") ;;
  esac
}
complete -F _kytcfg kytcfg
