#!/usr/bin/env bash
# Builds and runs the benchmark on a virtual X display, in the ready-to-run folder;
# prints Markdown tables.
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/install-deps.sh --test
cmake -S . -B build -G Ninja -DRTK_BENCHMARK=ON >/dev/null
cmake --build build --target startup_bench >/dev/null
cd build/rtk
exec xvfb-run -a -s "-screen 0 1280x1024x24" ../bench/startup_bench
