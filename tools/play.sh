#!/usr/bin/env bash
# Installs what is missing, builds everything and plays the demo game.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
tools/build.sh
if [ -f build/demo/demo.rpg ]; then
  exec build/vornavel "$@" build/demo/demo.rpg
fi
exec build/vornavel --help
