#!/usr/bin/env bash
# Builds and runs the start-up benchmark on a virtual X display; prints Markdown tables.
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/install-deps.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build --target startup_bench >/dev/null
cd build/rtk
exec xvfb-run -a -s "-screen 0 1280x1024x24" ./startup_bench
