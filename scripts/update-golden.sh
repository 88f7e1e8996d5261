#!/bin/sh
# Rewrites the expected pages from the tool as it is built now. Run it only after a change of
# the pages that is meant, and read the diff before committing.
# Usage: scripts/update-golden.sh [BUILD_DIR]
set -eu
build=${1:-build}
dir=$(dirname "$0")/../tests/data/pages
for text in "$dir"/*.txt; do
    "$build/scrivlet-convert" "$text" -o "${text%.txt}.htm"
done
git -C "$dir" status --short -- .
