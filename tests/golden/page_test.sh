#!/bin/sh
# Converts one text with the real tool and compares the page byte for byte with the expected
# one beside it; a mismatch prints a unified diff.
# Usage: page_test.sh TOOL DATA_DIR CASE
set -u
tool=$1 dir=$2 name=$3
actual=$(mktemp) || exit 1
trap 'rm -f "$actual"' EXIT
if ! "$tool" "$dir/$name.txt" -o "$actual"; then
    echo "$name: the tool failed" >&2
    exit 1
fi
if ! cmp -s "$dir/$name.htm" "$actual"; then
    echo "$name: the page differs from $name.htm (scripts/update-golden.sh refreshes it on purpose)"
    diff -u --text "$dir/$name.htm" "$actual" | sed -n '1,200p'
    exit 1
fi
