#!/usr/bin/env bash
# How much of the picture is washed out to near-white, stage by stage: replays the whole
# game's recorded script headless, drawing every EVERYth frame at 3D scale SCALE, and prints
# per stage the pictures measured, the mean share of washed-out pixels and the worst picture
# with its frame (breeze-tool washed-out says what counts as washed out). Stages come from
# the trace, so a re-recorded script or a changed stage needs nothing here.
#
#   scripts/readability.sh [EVERY [SCALE]]     defaults: 30 and 0.5
#
# Set READABILITY_NO_BUILD=1 to use build/ and Data/ as they are, READABILITY_KEEP=DIR to
# keep the pictures and the trace.
set -euo pipefail
cd "$(dirname "$0")/.."
every=${1:-30}
scale=${2:-0.5}
if [ "${READABILITY_NO_BUILD:-}" != 1 ]; then
    bash scripts/build.sh >/dev/null
    build/breeze-tool build-data >/dev/null
fi
work=${READABILITY_KEEP:-$(mktemp -d)}
mkdir -p "$work/shots"
[ -n "${READABILITY_KEEP:-}" ] || trap 'rm -rf "$work"' EXIT
# The script's last line is its last frame; the game would play on past it.
frames=$(($(tail -1 tests/replays/full-game.txt | awk '{ print $1 }') + 1))
shots=()
for ((f = 0; f < frames; f += every)); do shots+=(--screenshot "$f:$work/shots/$f.png"); done
# Only the pictures asked for are drawn; the rest of the game is played.
SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} ALSOFT_DRIVERS=null build/breeze-rig \
    --headless --no-pacing --frames "$frames" --input tests/replays/full-game.txt \
    --draw-every 1000000 --render-scale "$scale" --trace "$work/trace.jsonl" "${shots[@]}" \
    >/dev/null 2>&1
build/breeze-tool washed-out --trace "$work/trace.jsonl" --shots "$work/shots"
