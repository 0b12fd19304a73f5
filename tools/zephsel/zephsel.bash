# Bash completion for zephsel: subcommands, their options, the words some options take, and
# file names elsewhere. Installed as share/bash-completion/completions/zephsel; source it
# from ~/.bashrc to use it without the bash-completion package.

_zephsel() {
    local current=${COMP_WORDS[COMP_CWORD]}
    local previous=${COMP_WORDS[COMP_CWORD - 1]}
    local subcommands="demo show hit pick select render make combine register unregister typelib"
    local subcommand="" word
    for word in "${COMP_WORDS[@]:1:COMP_CWORD - 1}"; do
        case " $subcommands " in
        *" $word "*)
            subcommand=$word
            break
            ;;
        esac
    done

    if [[ -z $subcommand ]]; then
        COMPREPLY=($(compgen -W "$subcommands --help --version" -- "$current"))
        return
    fi

    local options
    case $subcommand in
    demo) options="--out --help" ;;
    show) options="--json --geojson --tessellate --tolerance --help" ;;
    hit) options="--points --json --tolerance --only --count --help" ;;
    pick) options="--tolerance --topmost --json --help" ;;
    select) options="--rect --region --mode --json -o --output --help" ;;
    render)
        options="-o --output --point --points --tolerance --window --pick --pick-tolerance"
        options+=" --select --mode --help"
        ;;
    make) options="--from -o --output --compact --strict --help" ;;
    combine) options="-o --output --compact --strict --help" ;;
    register | unregister | typelib) options="--help" ;;
    esac

    case $previous in
    --out)
        COMPREPLY=($(compgen -d -- "$current"))
        return
        ;;
    --tolerance | --point | --window | --pick | --pick-tolerance | --rect | --select)
        COMPREPLY=()
        return
        ;;
    --mode)
        COMPREPLY=($(compgen -W "within crossing bounds-within bounds-crossing" -- "$current"))
        return
        ;;
    --only)
        # A list separated by commas: the words after the last comma typed.
        local listed=${current%"${current##*,}"}
        COMPREPLY=($(compgen -P "$listed" -W "inside edge vertex outside undetermined" \
            -- "${current##*,}"))
        return
        ;;
    esac
    if [[ $subcommand == combine && $previous == combine && $current != -* ]]; then
        COMPREPLY=($(compgen -W "union intersection difference xor" -- "$current"))
        return
    fi
    if [[ $subcommand == make && $current != -* && $previous != -o && $previous != --output &&
        $previous != --from ]]; then
        COMPREPLY=($(compgen -W "circle: rect: polygon: polyline:" -- "$current"))
        [[ ${#COMPREPLY[@]} -gt 0 ]] && compopt -o nospace 2>/dev/null
        return
    fi
    if [[ $current == -* ]]; then
        COMPREPLY=($(compgen -W "$options" -- "$current"))
        return
    fi
    COMPREPLY=($(compgen -f -- "$current"))
}

complete -o filenames -F _zephsel zephsel
