# bash completion for scrivlet-convert: its options (after --check only those it takes), files
# for FILE and -o, folders for --out-dir, the values of --ext, --ext-in, --jobs, --template and
# --lang, common code pages for --encoding. Plain
# bash only, so it works with or without the bash-completion helpers.

_scrivlet_convert() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev="" i
    if ((COMP_CWORD > 0)); then
        prev=${COMP_WORDS[COMP_CWORD - 1]}
    fi
    COMPREPLY=()
    case $prev in
    -o)
        mapfile -t COMPREPLY < <(compgen -f -- "$cur")
        return
        ;;
    --out-dir)
        mapfile -t COMPREPLY < <(compgen -d -- "$cur")
        return
        ;;
    --ext)
        mapfile -t COMPREPLY < <(compgen -W 'htm html' -- "$cur")
        return
        ;;
    --ext-in)
        mapfile -t COMPREPLY < <(compgen -W 'txt,asc,ini,log txt md' -- "$cur")
        return
        ;;
    --template)
        mapfile -t COMPREPLY < <(compgen -W 'html5' -- "$cur")
        mapfile -t -O "${#COMPREPLY[@]}" COMPREPLY < <(compgen -f -- "$cur")
        return
        ;;
    --lang)
        mapfile -t COMPREPLY < <(compgen -W 'en de fr es it nl pt pt-BR cs pl ru' -- "$cur")
        return
        ;;
    -j | --jobs)
        mapfile -t COMPREPLY < <(compgen -W "1 2 4 8 $(nproc 2>/dev/null)" -- "$cur")
        return
        ;;
    --encoding)
        mapfile -t COMPREPLY < <(compgen -W 'windows-1250 windows-1251 windows-1252 windows-1253
            windows-1254 windows-1257 iso-8859-2 iso-8859-15 koi8-r cp850 UTF-8' -- "$cur")
        return
        ;;
    -h | --help | --version)
        return
        ;;
    esac
    # After "--" every word names a file, even one that starts with "-".
    for ((i = 1; i < COMP_CWORD; i++)); do
        if [[ ${COMP_WORDS[i]} == -- ]]; then
            mapfile -t COMPREPLY < <(compgen -f -- "$cur")
            return
        fi
    done
    # --check writes nothing, so only the options that change how a text is read follow it.
    if [[ $cur == -* && " ${COMP_WORDS[*]:1:COMP_CWORD-1} " == *" --check "* ]]; then
        mapfile -t COMPREPLY < <(compgen -W '--encoding --ascii-safe -r --recursive --ext-in
            --template --lang --' -- "$cur")
    elif [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W '-o --out-dir --check --encoding --ascii-safe -r --recursive --site --ext-in --ext
            --template --lang -n --no-clobber -u --update -w --watch -j --jobs -v --verbose --help --version
            --' -- "$cur")
    else
        mapfile -t COMPREPLY < <(compgen -f -- "$cur")
    fi
}

complete -o filenames -F _scrivlet_convert scrivlet-convert
