#!/usr/bin/env bash
# Configures and builds the player, the tests, the benchmarks and the demo
# into build/.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"
