#!/usr/bin/env bash
# Measures what every stage costs a frame: replays the whole game's recorded script headless
# and unpaced with --stats, and prints per stage the median and 95th-percentile frame time,
# the median update time and the draws per frame, then start-up time and peak memory.
# Extra arguments go to the game (--renderer null, say). Set BENCH_KEEP=DIR to keep the CSV
# and the trace.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${BENCH_NO_BUILD:-}" != 1 ]; then
    bash scripts/build.sh >/dev/null
    build/breeze-tool build-data >/dev/null
fi
work=${BENCH_KEEP:-$(mktemp -d)}
mkdir -p "$work"
[ -n "${BENCH_KEEP:-}" ] || trap 'rm -rf "$work"' EXIT
# The script's last line is its last frame; the game would play on past it.
frames=$(($(tail -1 tests/replays/full-game.txt | awk '{ print $1 }') + 1))
SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} build/breeze-rig --headless --no-pacing \
    --frames "$frames" --input tests/replays/full-game.txt --stats "$work/stats.csv" --trace "$work/trace.jsonl" \
    "$@" >/dev/null 2>&1
# frame -> "title" or the level number, from the trace.
sed -n 's/^{"frame":\([0-9]*\),"scene":"\([a-z]*\)".*"level":\([0-9]*\).*/\1 \2 \3/p;
        s/^{"frame":\([0-9]*\),"scene":"title".*/\1 title title/p' "$work/trace.jsonl" |
    awk '{ print $1 "," ($2 == "game" ? $3 : "title") }' > "$work/where.txt"
awk -F, 'NR == FNR { where[$1] = $2; next }
         FNR > 1 && $1 !~ /^#/ { print where[$1], $5, $2, $7 }' \
    "$work/where.txt" "$work/stats.csv" > "$work/rows.txt"
# The value at fraction q of a sorted column.
quantile() { sort -g | awk -v q="$1" '{ v[NR] = $1 } END { i = int(q * (NR - 1)) + 1; printf "%.2f", v[i] }'; }
printf '%-6s %7s %10s %10s %11s %8s\n' stage frames "median ms" "p95 ms" "update ms" draws
for stage in title $(awk -F, '$2 != "title" { print $2 }' "$work/where.txt" | sort -n -u); do
    rows=$(awk -v s="$stage" '$1 == s' "$work/rows.txt")
    [ -n "$rows" ] || continue
    printf '%-6s %7d %10s %10s %11s %8s\n' "$stage" "$(echo "$rows" | wc -l)" \
        "$(echo "$rows" | awk '{ print $2 }' | quantile 0.5)" \
        "$(echo "$rows" | awk '{ print $2 }' | quantile 0.95)" \
        "$(echo "$rows" | awk '{ print $3 }' | quantile 0.5)" \
        "$(echo "$rows" | awk '{ print $4 }' | quantile 0.5)"
done
all=$(awk '{ print $2 }' "$work/rows.txt")
echo "all frames: median $(echo "$all" | quantile 0.5) ms, p95 $(echo "$all" | quantile 0.95) ms"
echo "start to first presented frame: $(awk -F, 'NR == 2 { printf "%.0f", $6 }' "$work/stats.csv") ms"
echo "peak resident memory: $(sed -n 's/^# peak_rss_kb=//p' "$work/stats.csv" | awk '{ printf "%.1f", $1 / 1024 }') MB"
