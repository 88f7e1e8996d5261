#!/bin/sh
# The naming dialects and checks of .clang-tidy over the programs' own sources (not the tests,
# benchmarks or fuzz targets), from the compile commands of a configured build.
# Usage: scripts/lint.sh BUILD_DIR
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
if [ ! -f "$build/compile_commands.json" ]; then
    echo "lint: $build/compile_commands.json is missing; configure with -DCMAKE_EXPORT_COMPILE_COMMANDS=ON" >&2
    exit 2
fi
jobs=$(nproc 2>/dev/null || echo 2)
# clang-tidy prints its own statistics on standard error; findings go to standard output.
if git ls-files '*.cpp' | grep -v -E '^(tests|bench|fuzz)/' |
    xargs -P "$jobs" -n 4 clang-tidy -p "$build" --quiet --warnings-as-errors='*' 2>/dev/null; then
    echo "lint: no findings"
else
    echo "lint: findings above" >&2
    exit 1
fi
