#!/bin/sh
# Builds the libFuzzer targets with clang and runs them, seeded from the golden texts, for
# SECONDS of fuzzing in all (default 60), two targets at a time, so in half that time. Without
# clang it says so and succeeds. A failing input is kept in the build folder's findings/ until
# the next run, and the script fails. A build folder already set up for fuzzing (as `make test`
# sets up its sanitizer build) is used as it is; any other gets a core-only fuzzing build.
# Usage: scripts/fuzz.sh [SECONDS]
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-60}
if ! command -v clang++ >/dev/null 2>&1; then
    echo "clang++ is not installed: fuzzing skipped"
    exit 0
fi
build=${FUZZ_BUILD:-build-fuzz}
if ! grep -q '^SCRIVLET_FUZZ:BOOL=ON' "$build/CMakeCache.txt" 2>/dev/null; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
        -DSCRIVLET_CORE_ONLY=ON -DSCRIVLET_TESTS=OFF -DSCRIVLET_FUZZ=ON >/dev/null
fi
cmake --build "$build" --target fuzz_convert fuzz_file_bytes fuzz_rules fuzz_painter

findings="$build/findings"
rm -rf "$findings"
mkdir -p "$findings"
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
mkdir "$corpus/convert" "$corpus/file_bytes" "$corpus/rules" "$corpus/painter"
cp tests/data/pages/*.txt "$corpus/convert/"
# File seeds: an encoding byte (the load rule's choice), then a text.
for text in tests/data/pages/*.txt; do
    { printf '\000'; cat "$text"; } >"$corpus/file_bytes/$(basename "$text")"
done
# Painter seeds: four bytes of wrap, scroll, selection and flags, then a page.
for page in tests/data/colour/*.runs; do
    { printf '\005\002\007\010'; sed 's/{[a-z]*}//g' "$page"; } >"$corpus/painter/$(basename "$page")"
done
# Rule seeds: a kind byte, the rule's lines, a NUL, then the text to scan.
printf '\002<;>\000<b>Bold</b> and <i>more' >"$corpus/rules/tags"
printf '\000Ozmer\nTavik\000by Ozmer Tavik, ozmer tavik' >"$corpus/rules/keywords"
printf '\003//;clNavy\n#;$FF0000\000a // note\n# head\nb' >"$corpus/rules/line-ends"

# Four targets, a quarter of SECONDS each, two at a time.
each=$((seconds / 4))
run() {
    "$build/fuzz/fuzz_$1" -max_total_time="$each" -max_len=4096 -print_final_stats=1 \
        -artifact_prefix="$findings/" "$corpus/$1" >"$findings.$1.log" 2>&1 || true
    grep -E '^(stat::|Done|==|SUMMARY|#[0-9]+ *DONE)' "$findings.$1.log" | sed "s/^/fuzz_$1: /" || true
    rm -f "$findings.$1.log"
}
for pair in "convert file_bytes" "rules painter"; do
    set -- $pair
    run "$1" &
    first=$!
    run "$2"
    wait "$first"
    # libFuzzer's own exit status is not kept; a crash leaves an artifact.
    for found in "$findings"/*; do
        if [ -e "$found" ]; then
            echo "fuzzing found a failing input: $found" >&2
            exit 1
        fi
    done
done
