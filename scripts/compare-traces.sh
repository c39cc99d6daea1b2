#!/usr/bin/env bash
# Plays every recorded replay (tests/replays/*.txt) on two Data/ trees and compares the
# traces byte for byte: a change to the content tool that must not move anything a rig
# can touch shows here as "same" for every replay.
#
#   scripts/compare-traces.sh OLD_DATA NEW_DATA
#
# BREEZE_BUILD=DIR takes breeze-rig from DIR instead of build/. Exit status 1 when any
# trace differs; the first differing frame of each is printed.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -ne 2 ]; then
    echo "usage: $0 OLD_DATA NEW_DATA" >&2
    exit 2
fi
old=$(realpath "$1")
new=$(realpath "$2")
rig=${BREEZE_BUILD:-build}/breeze-rig
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null
status=0
for script in tests/replays/*.txt; do
    name=$(basename "$script" .txt)
    # The script's last line is its last frame.
    frames=$(($(grep -v '^#' "$script" | tail -1 | cut -d' ' -f1) + 1))
    for side in old new; do
        data=$old
        [ "$side" = new ] && data=$new
        "$rig" --headless --no-pacing --renderer null --data "$data" --input "$script" \
            --frames "$frames" --trace "$work/$name.$side.jsonl" >/dev/null 2>&1
    done
    if cmp -s "$work/$name.old.jsonl" "$work/$name.new.jsonl"; then
        echo "$name: same ($frames frames)"
    else
        status=1
        line=$(cmp "$work/$name.old.jsonl" "$work/$name.new.jsonl" | sed "s/.* line //" || true)
        echo "$name: differs from frame $((line - 1)) of $frames"
    fi
done
exit $status
