#!/usr/bin/env bash
# A throw-away PostgreSQL 15 cluster for the tests and the benchmarks: its own
# folder, a Unix socket only (no TCP port), trust for local connections.
#   pg-test-cluster.sh start DIR   prints the connection URI of the cluster
#   pg-test-cluster.sh stop DIR    stops it (DIR can then be removed)
# The server refuses to run as root, so under root the cluster belongs to the
# unprivileged 'postgres' account the Debian package creates.
set -euo pipefail

PGBIN=${PGBIN:-/usr/lib/postgresql/15/bin}
cmd=${1:-}
dir=${2:-}
if [ -z "$cmd" ] || [ -z "$dir" ]; then
  echo "uso: $0 start|stop PASTA" >&2
  exit 2
fi

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

case "$cmd" in
  start)
    mkdir -p "$dir"
    dir=$(cd "$dir" && pwd)
    # The socket folder must be reachable by the test processes too.
    chmod 0755 "$dir"
    if [ "$(id -u)" -eq 0 ]; then chown postgres: "$dir"; fi
    as_owner "$PGBIN/initdb" -D "$dir/data" -U nubra_admin --auth=trust \
      --encoding=UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 \
      || { cat "$dir/initdb.log" >&2; exit 1; }
    as_owner "$PGBIN/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
      -o "-c listen_addresses='' -c unix_socket_directories='$dir' -c fsync=off -c max_connections=200" \
      start >/dev/null \
      || { cat "$dir/server.log" >&2; exit 1; }
    echo "postgresql:///postgres?host=$dir&user=nubra_admin"
    ;;
  stop)
    dir=$(cd "$dir" && pwd)
    as_owner "$PGBIN/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null
    ;;
  *)
    echo "uso: $0 start|stop PASTA" >&2
    exit 2
    ;;
esac
