#!/bin/sh
# The naming dialects and checks of .clang-tidy over the programs' own sources (not the tests,
# benchmarks or fuzz targets). Each target's sources are read as one translation unit (CMake's
# unity sources, in a configured but unbuilt tree of their own), so the Qt headers are parsed
# and walked once a target instead of once a file: about a fifth of the time.
# Usage: scripts/lint.sh BUILD_DIR
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
lint=$build/lint
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B "$lint" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
    -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=0 -DSCRIVLET_TESTS=OFF >/dev/null
# clang-tidy takes a file's dialect from the nearest .clang-tidy above it, so the unity sources
# get each folder's copy.
git ls-files '.clang-tidy' '*/.clang-tidy' | while read -r config; do
    mkdir -p "$lint/$(dirname "$config")"
    cp "$config" "$lint/$config"
done
sed -n 's/^ *"file": "\(.*\/Unity\/unity_[0-9]*_cxx\.cxx\)".*/\1/p' "$lint/compile_commands.json" >"$lint/units"
# A source left out of its target's unity file is read on its own.
git ls-files '*.cpp' | grep -v -E '^(tests|bench|fuzz)/' | while read -r source; do
    xargs grep -q -F "$PWD/$source\"" <"$lint/units" || echo "$PWD/$source" >>"$lint/units"
done

status=0
# The unity files include .cpp files by design; the same rule for the sources themselves:
if git grep -n -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"][^>"]*\.(c|cc|cpp|cxx)[>"]' \
    -- '*.cpp' '*.h' ':!tests' ':!bench' ':!fuzz'; then
    echo "lint: a source includes an implementation file [bugprone-suspicious-include]" >&2
    status=1
fi
# clang-tidy prints its own statistics on standard error; findings go to standard output.
if ! xargs -P "$jobs" -n 1 clang-tidy -p "$lint" --quiet --warnings-as-errors='*' \
    --checks=-bugprone-suspicious-include <"$lint/units" 2>/dev/null; then
    status=1
fi
if [ $status -eq 0 ]; then
    echo "lint: no findings"
else
    echo "lint: findings above" >&2
fi
exit $status
