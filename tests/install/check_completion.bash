#!/bin/bash
# Checks scrivlet-convert's bash completion in the current folder, which holds the files
# notes.txt and -dash.txt and the folder site.
#
#   check_completion.bash COMPLETION_FILE
set -u
export LC_ALL=C

# shellcheck source=/dev/null
. "$1"
complete -p scrivlet-convert >/dev/null 2>&1 || {
    echo "the completion is not registered for scrivlet-convert"
    exit 1
}

status=0
# Each case: what was typed after the command (the last word is the one completed), then the
# candidates offered, sorted.
while IFS='|' read -r typed expected; do
    read -ra COMP_WORDS <<<"scrivlet-convert $typed"
    if [[ -z $typed || $typed == *" " ]]; then
        COMP_WORDS+=("")
    fi
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _scrivlet_convert
    mapfile -t sorted < <(printf '%s\n' "${COMPREPLY[@]}" | sort)
    got="${sorted[*]}"
    if [[ $got != "$expected" ]]; then
        echo "'scrivlet-convert $typed' offers '$got', not '$expected'"
        status=1
    fi
done <<'EOF'
-|-- --ascii-safe --check --encoding --ext --ext-in --help --jobs --lang --no-clobber --out-dir --recursive --site --template --update --verbose --version --watch -j -n -o -r -u -v -w
--ext |htm html
--check -|-- --ascii-safe --encoding --ext-in --lang --recursive --template -r
--check --encoding koi8-r --a|--ascii-safe
--ext-in t|txt txt,asc,ini,log
-r --out-dir |site
--o|--out-dir
no|notes.txt
|-dash.txt notes.txt site
notes.txt |-dash.txt notes.txt site
-o n|notes.txt
-o |-dash.txt notes.txt site
--out-dir |site
--out-dir n|
--encoding windows-125|windows-1250 windows-1251 windows-1252 windows-1253 windows-1254 windows-1257
--encoding koi|koi8-r
-- -|-dash.txt
--version |
EOF
exit $status
