#!/usr/bin/env bash
# The world board's tests: its API against the real game on SQLite, and on a PostgreSQL
# cluster of its own (tests/board/with-postgres.sh says what that needs). Needs python3.
#
#   tests/board/run.sh [BUILD_DIR]    (default build/; breeze-board and breeze-rig built there)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
for program in breeze-board breeze-rig; do
    [ -x "$build/$program" ] || { echo "board tests: no $build/$program; build first" >&2; exit 1; }
done
exec bash tests/board/with-postgres.sh bash -c \
    'python3 tests/board/board_test.py --build "$0" --pg-host "$BOARD_PG_HOST" \
        --pg-user "$BOARD_PG_USER" --pg-bin "$BOARD_PG_BIN"' "$build"
