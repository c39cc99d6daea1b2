#!/usr/bin/env bash
# Records the input scripts that prove every stage can be cleared: the game plays itself
# by each stage's route (--autoplay) from the title through every stage and back, and
# the recording is cut into one script per stage (from the title to that stage's clear
# and the next stage's start). Run it after changing a stage or its route.
#
# BREEZE_BUILD=DIR uses a build already made in DIR instead of building into build/, and
# BREEZE_DATA=DIR builds the data into DIR instead of ./Data, so a second checkout or a
# second engineer can record without touching either.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BREEZE_BUILD:-build}
data=${BREEZE_DATA:-Data}
[ -n "${BREEZE_BUILD:-}" ] || bash scripts/build.sh >/dev/null
"$build"/breeze-tool build-data --content content --out "$data" >/dev/null
out=tests/replays
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build"/breeze-rig --headless --no-pacing --renderer null --data "$data" --autoplay \
    --record "$work/full.txt" --trace "$work/trace.jsonl" --frames 200000 >/dev/null 2>&1
frames=$(wc -l < "$work/trace.jsonl")
if ! tail -1 "$work/trace.jsonl" | grep -q '"scene":"title"' ||
    ! grep -q '"scene":"game"' "$work/trace.jsonl"; then
    echo "record-routes: the autoplay did not come back to the title after $frames frames" >&2
    exit 1
fi
# The frame on which a scene or a level first shows in the trace.
first_frame() { grep -m1 "$1" "$work/trace.jsonl" | sed 's/^{"frame":\([0-9]*\),.*/\1/'; }
levels=$(grep -c . "$data/Levels/LevelList.txt")
rm -f "$out"/stage*.txt
# The full game: the whole recording, ending on the title.
{
    echo "# The whole game played by its routes, from the title back to the title ($frames frames)."
    grep -v '^#' "$work/full.txt" | awk -v last=$((frames - 1)) '$1 < last'
    echo "$((frames - 1)) none"
} > "$out/full-game.txt"
for n in $(seq 1 "$levels"); do
    if [ "$n" -lt "$levels" ]; then
        end=$(first_frame "\"level\":$((n + 1)),")
    else
        end=$(awk '/"scene":"game"/ { game = 1 } game && /"scene":"title"/ { sub(/^\{"frame":/, ""); sub(/,.*/, ""); print; exit }' "$work/trace.jsonl")
    fi
    if [ -z "$end" ]; then
        echo "record-routes: stage $n was never cleared" >&2
        exit 1
    fi
    {
        echo "# Stage $n cleared by its route, from the title; ends on frame $end as the next scene starts."
        awk -v end="$end" '!/^#/ && $1 < end' "$work/full.txt"
        echo "$end none"
    } > "$out/stage$n.txt"
done
echo "record-routes: $levels stages, $frames frames, scripts in $out"
