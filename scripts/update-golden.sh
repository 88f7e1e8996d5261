#!/bin/sh
# Rewrites the expected pages from the tool as it is built now, and promotes the colour runs
# that the last test run wrote as NAME.runs.new. Run it only after a change that is meant,
# and read the diff before committing.
# Usage: scripts/update-golden.sh [BUILD_DIR]
set -eu
build=${1:-build}
dir=$(dirname "$0")/../tests/data/pages
for text in "$dir"/*.txt; do
    "$build/scrivlet-convert" "$text" -o "${text%.txt}.htm"
done
for fresh in "$dir"/../colour/*.runs.new; do
    [ -e "$fresh" ] && mv "$fresh" "${fresh%.new}"
done
git -C "$dir/.." status --short -- .
