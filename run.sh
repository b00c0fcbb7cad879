#!/usr/bin/env bash
# Installs what is missing, builds РТ(К) and starts it from its ready-to-run folder.
set -euo pipefail
cd "$(dirname "$0")"
./tools/install-deps.sh
cmake -S . -B build -G Ninja
cmake --build build
cd build/rtk && exec ./rtk
