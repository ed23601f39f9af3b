# SPDX-License-Identifier: MIT
# fish completion for kytcfg. The options are those `kytcfg --help` lists
# and the names those `kytcfg --list --names` prints, so that both come
# from the program that runs; folders after -C, files after --diff and
# --from, a folder where the command line names one.

# The options of kytcfg --help: its lines "  -C DIR", "  -h, --help".
function __kytcfg_options
    set -l program (commandline -opc)[1]
    $program --help 2>/dev/null | string replace -rf '^  (-[-a-zA-Z]+)(?:, (-[-a-zA-Z]+))?.*$' '$1 $2' | string split -n ' '
end

# Whether the word before the one completed is one of argv.
function __kytcfg_after
    set -l words (commandline -opc)
    contains -- $words[-1] $argv
end

# The command (--list, --get, --set) the line gives so far, "" for none.
function __kytcfg_command
    set -l words (commandline -opc)
    set -l command ''
    for word in $words[2..-1]
        contains -- $word --list --get --set; and set command $word
    end
    echo $command
end

# The names of lines, with "=" after each for --set.
function __kytcfg_names
    set -l words (commandline -opc)
    set -l options
    for i in (seq 2 (count $words))
        switch $words[$i]
            case -C
                set -q words[(math $i + 1)]; and set -a options -C (string replace -r '^~' $HOME -- $words[(math $i + 1)])
            case --by-line
                contains -- --set $words; or set -a options --by-line
        end
    end
    set -l suffix ''
    test (__kytcfg_command) = --set; and set suffix =
    $words[1] $options --list --names 2>/dev/null | string replace -r '$' $suffix
end

complete -c kytcfg -f
complete -c kytcfg -n 'string match -q -- "-*" (commandline -ct)' -a '(__kytcfg_options)'
complete -c kytcfg -n '__kytcfg_after -C' -x -a '(__fish_complete_directories (commandline -ct))'
complete -c kytcfg -n '__kytcfg_after --diff --from' -F
complete -c kytcfg -n 'not __kytcfg_after -C --diff --from; and contains -- (__kytcfg_command) --list --get --set; and not string match -q -- "-*" (commandline -ct)' -a '(__kytcfg_names)'
complete -c kytcfg -n 'not __kytcfg_after -C --diff --from; and test -z (__kytcfg_command); and not string match -q -- "-*" (commandline -ct)' -x -a '(__fish_complete_directories (commandline -ct))'
