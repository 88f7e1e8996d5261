#!/bin/sh
# Everything `make test` runs, in an order that keeps both cores busy:
#   1. the Release build, with every test and the install test, through ctest;
#   2. the lint, beside the Release tests (which mostly wait on windows and processes);
#   3. one sanitizer build (AddressSanitizer and UndefinedBehaviorSanitizer, the plain byte
#      loops, each target compiled as one unit) that runs the unit and window suites through
#      ctest and, built with clang, also holds the fuzz targets, which then run for a minute.
# Usage: scripts/test.sh (BUILD, ASAN_BUILD and PREFIX come from the environment)
set -eu
cd "$(dirname "$0")/.."
build=${BUILD:-build}
asan=${ASAN_BUILD:-build-asan}
prefix=${PREFIX:-/usr/local}
jobs=$(nproc 2>/dev/null || echo 2)

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DSCRIVLET_TESTS=ON >/dev/null
cmake --build "$build"

sh scripts/lint.sh "$build" >"$build/lint.log" 2>&1 &
lint=$!
status=0
ctest --test-dir "$build" --output-on-failure -j "$jobs" || status=1

# Clang's sanitizer build can hold the fuzz targets too; without clang, GCC's runs the suites.
if command -v clang++ >/dev/null 2>&1; then
    compiler="-DCMAKE_CXX_COMPILER=clang++ -DSCRIVLET_FUZZ=ON"
else
    compiler=""
fi
# Each target's sources compile as one unit here (the tests' in a few), which parses the Qt
# and GoogleTest headers once a unit instead of once a file; the Release build above keeps one
# unit a file, so an include a file forgot still fails there.
# shellcheck disable=SC2086
cmake -S . -B "$asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
    -DSCRIVLET_SANITIZE=ON -DSCRIVLET_SIMD=OFF \
    -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=0 \
    $compiler >/dev/null
cmake --build "$asan" --target core_tests gui_tests scrivlet-convert
ctest --test-dir "$asan" --output-on-failure -j "$jobs" -E '^install$' || status=1
FUZZ_BUILD=$asan sh scripts/fuzz.sh 60 || status=1

wait "$lint" || status=1
cat "$build/lint.log"
exit $status
