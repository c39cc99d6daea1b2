#!/usr/bin/env bash
# Builds the game and its content, then plays it. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
if ./build/breeze-tool 2>&1 | grep -q build-data; then
  ./build/breeze-tool build-data
fi
exec ./build/breeze-rig "$@"
