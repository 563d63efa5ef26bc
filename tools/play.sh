#!/usr/bin/env bash
# Installs what is missing, builds everything and plays the demo game.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
tools/build.sh
exec build/vornavel "$@" build/demo/demo.rpg
