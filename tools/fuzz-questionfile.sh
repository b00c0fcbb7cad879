#!/usr/bin/env bash
# Builds the question file reader's fuzz target with clang and libFuzzer (address and
# undefined-behaviour sanitizers) and runs it for a bounded time on a corpus seeded with
# the test fixtures and the program's own question files.
#
#   tools/fuzz-questionfile.sh BUILD_DIR [SECONDS]    (SECONDS defaults to 60)
#
# Fails on a crash, a hang of more than 5 s on one input, or any sanitizer report; the
# input that caused it is left in BUILD_DIR/fuzz-questionfile/artifacts/.
set -euo pipefail

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
    echo "usage: $0 BUILD_DIR [SECONDS]" >&2
    exit 2
fi
seconds="${2:-60}"
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -eq 0 ]; then
    echo "$0: SECONDS must be a whole number above 0, not \"$seconds\"" >&2
    exit 2
fi

source_dir="$(cd "$(dirname "$0")/.." && pwd)"
mkdir -p "$1"
work="$(cd "$1" && pwd)/fuzz-questionfile"
mkdir -p "$work/corpus" "$work/seeds" "$work/artifacts"

binary="$work/fuzz_questionfile"
# shellcheck disable=SC2046 # pkg-config prints several separate flags
clang++ -std=c++20 -g -O1 -fPIC -Wall -Wextra \
    -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
    -I"$source_dir/src" $(pkg-config --cflags Qt6Core) \
    "$source_dir/src/assessment/questionfile.cpp" \
    "$source_dir/src/assessment/windows1251.cpp" \
    "$source_dir/tests/fuzz/fuzz_questionfile.cpp" \
    $(pkg-config --libs Qt6Core) \
    -o "$binary"

cp "$source_dir"/tests/fixtures/questions/*.txt "$work/seeds/"
cp "$source_dir/content/runtime/tirna.txt" "$source_dir/content/runtime/rt(k).txt" "$work/seeds/"

# A run leaves no crash artifacts behind, so any that appear are from this run.
rm -f "$work"/artifacts/*

export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:${UBSAN_OPTIONS:-}"
status=0
"$binary" -max_total_time="$seconds" -timeout=5 -max_len=8192 -print_final_stats=1 \
    -artifact_prefix="$work/artifacts/" "$work/corpus" "$work/seeds" || status=$?

if [ "$status" -ne 0 ] || [ -n "$(ls -A "$work/artifacts")" ]; then
    echo "fuzz-questionfile: the fuzzer found a problem (exit status $status);" \
         "inputs are in $work/artifacts/" >&2
    exit 1
fi
echo "fuzz-questionfile: no problem found in $seconds s"
