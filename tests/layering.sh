#!/bin/sh
# Fails on an include that runs against the layers, and on a source file in a folder that no
# target names. The rules come from the build (cmake/Layering.cmake): a folder may include the
# folders of the targets its target links, and Qt's headers only when it links Qt; the top of
# a folder beneath app/ or ColMemo/ never includes Qt (that goes in its qt/ folder).
# Usage: layering.sh SOURCE_DIR RULES_FILE
set -u
cd "$1" || exit 2
rules=$2
[ -r "$rules" ] || { echo "no rules file $rules"; exit 2; }

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    files=$(git ls-files --cached --others --exclude-standard -- '*.h' '*.cpp' | sort -u)
else
    files=$(find . -path './build*' -prune -o -path ./.git -prune -o \
        \( -name '*.h' -o -name '*.cpp' \) -print | sed 's|^\./||' | sort)
fi

{
    echo "$files" | sed 's/^/@file /'
    echo "$files" | tr '\n' '\0' | xargs -0 grep -Hn -E '^#include [<"]'
} | awk -v rules="$rules" '
BEGIN {
    while ((getline line < rules) > 0) {
        split(line, p, "|")
        allowed[p[1]] = allowed[p[1]] " " p[2] " "
    }
}
function folder(f) {
    if (f !~ /\//)
        return "."
    sub(/\/[^\/]*$/, "", f)
    return f
}
/^@file / {
    f = substr($0, 7)
    if (!(folder(f) in allowed)) {
        print f ": in " folder(f) "/, which no target names: give the folder a target"
        bad = 1
    }
    next
}
{
    match($0, /^[^:]*:[0-9]+:/)
    at = substr($0, 1, RLENGTH - 1)
    line = substr($0, RLENGTH + 1)
    f = at
    sub(/:[0-9]+$/, "", f)
    d = folder(f)
    if (!(d in allowed))
        next
    if (line ~ /^#include </) {
        if (line !~ /^#include <Q/)
            next
        where = "Q"
        header = line
        sub(/^#include </, "", header)
        sub(/>.*/, "", header)
        if (d ~ /^(app|ColMemo)\// && d !~ /\/qt$/) {
            print at ": includes " header ", a Qt header, outside a qt/ folder"
            bad = 1
            next
        }
    } else {
        header = line
        sub(/^#include "/, "", header)
        sub(/".*/, "", header)
        where = folder(header)
        if (where == ".")
            next
    }
    if (index(allowed[d], " " where " "))
        next
    print at ": includes " header ", which " d "/ may not use"
    bad = 1
}
END {
    if (bad)
        exit 1
    print "every include runs with the layers"
}'
