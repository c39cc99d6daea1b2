#!/usr/bin/env bash
# Measures what every stage costs: replays the whole game's recorded script with --stats and
# prints per stage what its frames cost and how many pictures it drew, then start-up time
# and peak memory.
#
#   scripts/bench-frames.sh [GAME OPTION]...          headless and unpaced: every frame drawn
#                                                     at full scale (the cost of the picture)
#   scripts/bench-frames.sh --paced [GAME OPTION]...  in real time in a window under a virtual
#                                                     X display, as a player runs it (the
#                                                     render scale follows the machine)
#
# Options after --paced go to the game (--render-scale 1, say). Set BENCH_KEEP=DIR to keep
# the CSV and the trace.
set -euo pipefail
cd "$(dirname "$0")/.."
paced=0
if [ "${1:-}" = --paced ]; then
    paced=1
    shift
fi
if [ "${BENCH_NO_BUILD:-}" != 1 ]; then
    bash scripts/build.sh >/dev/null
    build/breeze-tool build-data >/dev/null
fi
work=${BENCH_KEEP:-$(mktemp -d)}
mkdir -p "$work"
[ -n "${BENCH_KEEP:-}" ] || trap 'rm -rf "$work"' EXIT
# The script's last line is its last frame; the game would play on past it.
frames=$(($(tail -1 tests/replays/full-game.txt | awk '{ print $1 }') + 1))
run=(build/breeze-rig --frames "$frames" --input tests/replays/full-game.txt
     --stats "$work/stats.csv" --trace "$work/trace.jsonl")
if [ "$paced" = 1 ]; then
    env -u SDL_VIDEODRIVER xvfb-run -a -s "-screen 0 1280x720x24" "${run[@]}" "$@" >/dev/null 2>&1
else
    SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} "${run[@]}" --headless --no-pacing "$@" \
        >/dev/null 2>&1
fi
# frame -> "title" or the level number, from the trace.
sed -n 's/^{"frame":\([0-9]*\),"scene":"\([a-z]*\)".*"level":\([0-9]*\).*/\1 \2 \3/p;
        s/^{"frame":\([0-9]*\),"scene":"title".*/\1 title title/p' "$work/trace.jsonl" |
    awk '{ print $1 "," ($2 == "game" ? $3 : "title") }' > "$work/where.txt"
# Per frame: where, frame ms, update ms, draws, drawn, scale.
awk -F, 'NR == FNR { where[$1] = $2; next }
         FNR > 1 && $1 !~ /^#/ { print where[$1], $5, $2, $7, $11, $12 }' \
    "$work/where.txt" "$work/stats.csv" > "$work/rows.txt"
# The value at fraction q of a sorted column.
quantile() { sort -g | awk -v q="$1" '{ v[NR] = $1 } END { i = int(q * (NR - 1)) + 1; printf "%.2f", v[i] }'; }
# Pictures a second, and how much longer than 16 ms its frames took on average (paced runs:
# 0 % keeps real time).
pace() { awk '{ ms += $2; pictures += $5 } END { printf "%.1f %.1f\n", pictures * 1000 / ms, (ms / (NR * 16) - 1) * 100 }'; }
printf '%-6s %7s %10s %10s %11s %8s %7s %11s %8s\n' stage frames "median ms" "p95 ms" \
    "update ms" draws scale "pictures/s" "late %"
stages="title $(awk -F, '$2 != "title" { print $2 }' "$work/where.txt" | sort -n -u)"
for stage in $stages; do
    rows=$(awk -v s="$stage" '$1 == s' "$work/rows.txt")
    [ -n "$rows" ] || continue
    drawn=$(echo "$rows" | awk '$5 == 1')
    read -r perSecond late < <(echo "$rows" | pace)
    printf '%-6s %7d %10s %10s %11s %8s %7s %11s %8s\n' "$stage" "$(echo "$rows" | wc -l)" \
        "$(echo "$rows" | awk '{ print $2 }' | quantile 0.5)" \
        "$(echo "$rows" | awk '{ print $2 }' | quantile 0.95)" \
        "$(echo "$rows" | awk '{ print $3 }' | quantile 0.5)" \
        "$(echo "$drawn" | awk '{ print $4 }' | quantile 0.5)" \
        "$(echo "$drawn" | awk '{ print $6 }' | quantile 0.5)" "$perSecond" "$late"
done
all=$(awk '{ print $2 }' "$work/rows.txt")
read -r perSecond late < <(pace < "$work/rows.txt")
echo "all frames: median $(echo "$all" | quantile 0.5) ms, p95 $(echo "$all" | quantile 0.95) ms," \
    "$perSecond pictures a second, $late % longer than 16 ms a frame"
echo "start to first presented frame: $(awk -F, 'NR == 2 { printf "%.0f", $6 }' "$work/stats.csv") ms"
echo "peak resident memory: $(sed -n 's/^# peak_rss_kb=//p' "$work/stats.csv" | awk '{ printf "%.1f", $1 / 1024 }') MB"
