#!/usr/bin/env bash
# Installs what is missing, builds the player and the demo game (nothing
# else: no tests, benchmarks or fuzz targets) and plays the demo.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target vornavel demo
exec build/vornavel "$@" build/demo/demo.rpg
