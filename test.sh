#!/usr/bin/env bash
# Installs what is missing, builds РТ(К) with warnings as errors and runs every test on
# the offscreen platform.
set -euo pipefail
cd "$(dirname "$0")"
./tools/install-deps.sh --test
cmake -S . -B build -G Ninja -DRTK_WARNINGS_AS_ERRORS=ON
cmake --build build
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j "$(nproc)"
