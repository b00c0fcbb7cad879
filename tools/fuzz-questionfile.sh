#!/usr/bin/env bash
# Runs the question file reader's fuzz target (clang, libFuzzer, address and
# undefined-behaviour sanitizers) for a bounded time on a corpus seeded with the test
# fixtures and the program's own question files.
#
#   tools/fuzz-questionfile.sh FUZZ_BINARY [SECONDS]    (SECONDS defaults to 60)
#
# The build makes FUZZ_BINARY (target fuzz_questionfile_build). Fails on a crash, a hang
# of more than 5 s on one input, or any sanitizer report; the input that caused it is left
# in the binary's folder, under fuzz-questionfile/artifacts/.
set -euo pipefail

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
    echo "usage: $0 FUZZ_BINARY [SECONDS]" >&2
    exit 2
fi
binary="$1"
seconds="${2:-60}"
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -eq 0 ]; then
    echo "$0: SECONDS must be a whole number above 0, not \"$seconds\"" >&2
    exit 2
fi
[ -x "$binary" ] || { echo "$0: no fuzz target at $binary" >&2; exit 2; }

source_dir="$(cd "$(dirname "$0")/.." && pwd)"
work="$(cd "$(dirname "$binary")" && pwd)/fuzz-questionfile"
mkdir -p "$work/corpus" "$work/seeds" "$work/artifacts"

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
