#!/bin/sh
# Fails on an include that runs against the layers. Each folder of the programs may include
# only the folders below it; Qt headers only in qt/ folders and in the program (app/'s top).
# Usage: layering.sh SOURCE_DIR
set -u
cd "$1" || exit 2

# folder|what its files may include ("Q" stands for Qt's headers)
rules='text|text
app/files|text app/files
app/convert|text app/files app/convert
app/commands|text app/files app/convert app/commands
ColMemo|text ColMemo
app/layout|text ColMemo app/layout
app/check|text app/files app/convert app/check
cli|text app/files app/convert app/check cli
ColMemo/qt|Q text ColMemo ColMemo/qt
app/commands/qt|Q text app/files app/convert app/commands app/commands/qt ColMemo ColMemo/qt
app/check/qt|Q text app/files app/convert app/check app/check/qt
app/liveview/qt|Q text app/files app/convert app/liveview/qt
app|Q text app/check app/check/qt app/liveview/qt app/files app/convert app/commands app/commands/qt app/layout ColMemo ColMemo/qt app'

status=0
echo "$rules" | while IFS='|' read -r folder allowed; do
    for file in "$folder"/*.h "$folder"/*.cpp; do
        [ -f "$file" ] || continue
        grep -n -E '^#include [<"]' "$file" | while IFS= read -r line; do
            header=$(echo "$line" | sed -E 's/^[0-9]+:#include [<"]([^>"]*)[>"].*/\1/')
            case "$line" in
            *'#include <Q'*) where=Q ;;
            *'#include <'*) continue ;;
            *) where=${header%/*} ;;
            esac
            [ "$where" = "$header" ] && where=.
            ok=no
            for a in $allowed; do
                [ "$a" = "$where" ] && ok=yes
            done
            if [ $ok = no ]; then
                echo "$file:${line%%:*}: includes $header, which $folder/ may not use"
                echo x >>"${TMPDIR:-/tmp}/layering.$$"
            fi
        done
    done
done
if [ -e "${TMPDIR:-/tmp}/layering.$$" ]; then
    rm -f "${TMPDIR:-/tmp}/layering.$$"
    exit 1
fi
echo "every include runs with the layers"
exit $status
