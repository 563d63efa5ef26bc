#!/usr/bin/env bash
# Installs what building and playing need on a Debian machine; with the
# argument "tests" also what the tests of a real window need (an X server
# without a screen and a key typist). Does nothing when everything is
# already there.
set -euo pipefail
packages=(cmake g++ make libgtest-dev libbenchmark-dev liblua5.4-dev libsdl2-dev libsdl2-mixer-dev timgm6mb-soundfont)
if [ "${1:-}" = tests ]; then packages+=(xvfb xauth xdotool); fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
echo "installing: ${missing[*]}"
"${sudo[@]}" apt-get update
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
