#!/usr/bin/env bash
# The world board under load, on SQLite and then on a PostgreSQL cluster of its own: runs per
# second verified and answer times (bench/board_load.py). Not a test; takes about a minute.
#
#   scripts/board-bench.sh [RUNS [CLIENTS [WORKERS]]]    (after a build into build/)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-200} clients=${2:-16}
workers=(${3:+--workers "$3"})
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
python3 bench/board_load.py --build build --db "sqlite:$tmp/bench.db" --runs "$runs" \
    --clients "$clients" "${workers[@]}"
bash tests/board/with-postgres.sh bash -c 'python3 bench/board_load.py --build build \
    --db "host=$BOARD_PG_HOST user=$BOARD_PG_USER dbname=postgres" --runs "$0" --clients "$1" \
    "${@:2}"' "$runs" "$clients" "${workers[@]}"
