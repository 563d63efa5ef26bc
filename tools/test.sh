#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: first
# the whole suite and the fuzz targets' seeds under AddressSanitizer and
# UndefinedBehaviorSanitizer (a separate build in build-asan), then the
# whole suite in the normal build.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh tests
tools/build.sh
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORNAVEL_SANITIZE=ON \
  -DVORNAVEL_BENCH=OFF >/dev/null
cmake --build build-asan -j "$(nproc)" --target all fuzz_all
ctest --test-dir build-asan --output-on-failure -j "$(nproc)"
ctest --test-dir build --output-on-failure -j "$(nproc)"
