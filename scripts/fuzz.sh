#!/bin/sh
# Builds the libFuzzer targets with clang and runs them, seeded from the golden texts, for
# SECONDS in all (default 60). Without clang it says so and succeeds. A failing input is kept
# in the build folder's findings/ until the next run, and the script fails.
# Usage: scripts/fuzz.sh [SECONDS]
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-60}
if ! command -v clang++ >/dev/null 2>&1; then
    echo "clang++ is not installed: fuzzing skipped"
    exit 0
fi
build=${FUZZ_BUILD:-build-fuzz}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DSCRIVLET_CORE_ONLY=ON -DSCRIVLET_TESTS=OFF -DSCRIVLET_FUZZ=ON >/dev/null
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

each=$((seconds / 4))
for target in convert file_bytes rules painter; do
    "$build/fuzz/fuzz_$target" -max_total_time="$each" -max_len=4096 -print_final_stats=1 \
        -artifact_prefix="$findings/" "$corpus/$target" 2>&1 | grep -E '^(stat::|Done|==|SUMMARY|#[0-9]+ *DONE)' || true
    # libFuzzer's own exit status is lost in the pipe; a crash leaves an artifact.
    for found in "$findings"/*; do
        if [ -e "$found" ]; then
            echo "fuzz_$target found a failing input: $found" >&2
            exit 1
        fi
    done
done
