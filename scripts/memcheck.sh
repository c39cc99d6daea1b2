#!/usr/bin/env bash
# Runs the game under valgrind's memcheck for 600 frames of the first stage's replay,
# headless, with only the graphics driver's own blocks suppressed (tests/valgrind/).
# Usage: bash scripts/memcheck.sh [gl|null] [FRAMES]; defaults null (the whole game
# without a GL driver under the checker) and 600. Exits non-zero on any error.
set -euo pipefail
cd "$(dirname "$0")/.."
renderer=${1:-null}
frames=${2:-600}
if [ "${MEMCHECK_NO_BUILD:-}" != 1 ]; then
    bash scripts/build.sh >/dev/null
    build/breeze-tool build-data >/dev/null
fi
command -v valgrind >/dev/null || apt-get install -y valgrind >/dev/null
SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null valgrind --tool=memcheck --leak-check=full \
    --errors-for-leak-kinds=definite --error-exitcode=9 --num-callers=30 \
    --suppressions=tests/valgrind/driver.supp \
    build/breeze-rig --headless --no-pacing --renderer "$renderer" --frames "$frames" \
    --input tests/replays/stage1.txt
