# bash completion of orvalis: its commands, each command's options and their
# values, and, where a command wants a board, the MAC addresses of the boards
# that answer a short discovery.

_orvalis_macs() {
    orvalis discover --wait 0.5 --format csv --quiet 2>/dev/null | tail -n +2 | cut -d, -f1
}

_orvalis_options() {
    local common="--quiet --verbose --help"
    case $1 in
    discover) echo "--wait --expect --format --repeat --adapter --to $common" ;;
    show) echo "--wait --format $common" ;;
    restart) echo "--wait --format --to $common" ;;
    factory) echo "--yes --wait --format --to $common" ;;
    set) echo "--ip --mask --gateway --port --mode --remote-ip --remote-port --dhcp --inactivity --wait --find --format --to $common" ;;
    apply) echo "--dry-run --wait --find --format $common" ;;
    book) echo "--format $common" ;;
    send) echo "--crlf --no-crlf --wait --format --sequence --submac $common" ;;
    esac
}

_orvalis() {
    local cur prev
    # A MAC address holds colons, which bash splits words at.
    if declare -F _get_comp_words_by_ref >/dev/null; then
        _get_comp_words_by_ref -n : cur prev
    else
        cur=${COMP_WORDS[COMP_CWORD]}
        prev=${COMP_WORDS[COMP_CWORD - 1]}
    fi
    COMPREPLY=()
    if [ "$COMP_CWORD" -eq 1 ]; then
        COMPREPLY=($(compgen -W "discover show set restart factory apply book send --help --version" -- "$cur"))
        return
    fi
    local command=${COMP_WORDS[1]}
    case $prev in
    -f | --format)
        if [ "$command" = discover ]; then
            COMPREPLY=($(compgen -W "table csv json export" -- "$cur"))
        else
            COMPREPLY=($(compgen -W "table json" -- "$cur"))
        fi
        return
        ;;
    --mode) COMPREPLY=($(compgen -W "server client" -- "$cur")); return ;;
    --dhcp) COMPREPLY=($(compgen -W "on off" -- "$cur")); return ;;
    -a | --adapter) COMPREPLY=($(compgen -W "$(ls /sys/class/net 2>/dev/null)" -- "$cur")); return ;;
    -w | --wait | --find | -e | --expect | -r | --repeat | --ip | --mask | --gateway | --port | --remote-ip | \
        --remote-port | --inactivity | -t | --to)
        return
        ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$(_orvalis_options "$command")" -- "$cur"))
        return
    fi
    case $command in
    show | set | restart | factory)
        COMPREPLY=($(compgen -W "$(_orvalis_macs)" -- "$cur"))
        declare -F __ltrim_colon_completions >/dev/null && __ltrim_colon_completions "$cur"
        ;;
    apply) COMPREPLY=($(compgen -f -- "$cur")) ;;
    book) [ "$COMP_CWORD" -eq 2 ] && COMPREPLY=($(compgen -W "list add remove name" -- "$cur")) ;;
    esac
}
complete -F _orvalis orvalis
