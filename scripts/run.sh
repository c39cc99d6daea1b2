#!/usr/bin/env bash
# Builds the game and its content, then plays it. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
./build/breeze-tool build-data
exec ./build/breeze-rig "$@"
