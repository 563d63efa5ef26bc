#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: first
# the fuzz targets' seeds replayed under AddressSanitizer and
# UndefinedBehaviorSanitizer (a separate build in build-asan), then the
# whole suite.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
tools/build.sh
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORNAVEL_SANITIZE=ON \
  -DVORNAVEL_TESTS=OFF -DVORNAVEL_BENCH=OFF >/dev/null
cmake --build build-asan -j "$(nproc)" --target fuzz_all
ctest --test-dir build-asan --output-on-failure -j "$(nproc)"
ctest --test-dir build --output-on-failure -j "$(nproc)"
