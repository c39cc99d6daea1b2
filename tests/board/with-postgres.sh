#!/usr/bin/env bash
# Runs a command beside a PostgreSQL cluster of its own: a temporary folder holds the cluster
# and its Unix socket (nothing listens on the network), and the cluster is stopped and removed
# when the command ends, however it ends. The command finds it through BOARD_PG_HOST (the
# socket's folder), BOARD_PG_USER (a superuser, trusted on the socket) and BOARD_PG_BIN.
#
#   tests/board/with-postgres.sh COMMAND [ARGS...]
#
# Needs PostgreSQL's server programs (Debian's postgresql package). PostgreSQL refuses to run
# as root: as root (CI) the cluster runs as BOARD_PG_OWNER (default nobody), which is given
# the temporary folder.
set -euo pipefail
pg_bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n1)
if [ -z "$pg_bin" ] || [ ! -x "$pg_bin/initdb" ]; then
    echo "with-postgres: no PostgreSQL server programs in /usr/lib/postgresql/*/bin;" \
        "install Debian's postgresql package (scripts/deps.sh does)" >&2
    exit 1
fi
tmp=$(mktemp -d /tmp/board-pg-XXXXXX)
as_owner=()
if [ "$(id -u)" -eq 0 ]; then
    owner=${BOARD_PG_OWNER:-nobody}
    chown "$owner" "$tmp"
    as_owner=(runuser -u "$owner" --)
fi
# Run from the cluster's folder: the owner may not be let into the working folder.
pg() { (cd "$tmp" && "${as_owner[@]}" "$pg_bin/$1" "${@:2}"); }
stop() {
    pg pg_ctl -D "$tmp/data" -m immediate stop >/dev/null 2>&1 || true
    rm -rf "$tmp"
}
trap stop EXIT
pg initdb -D "$tmp/data" -U board --auth=trust -E UTF8 --no-locale >"$tmp/initdb.log" 2>&1 ||
    { cat "$tmp/initdb.log" >&2; exit 1; }
pg pg_ctl -D "$tmp/data" -l "$tmp/postgres.log" -w \
    -o "-c listen_addresses='' -k $tmp -c max_connections=300" start >/dev/null ||
    { cat "$tmp/postgres.log" >&2; exit 1; }
BOARD_PG_HOST=$tmp BOARD_PG_USER=board BOARD_PG_BIN=$pg_bin "$@"
