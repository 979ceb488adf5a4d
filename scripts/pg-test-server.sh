#!/usr/bin/env bash
# Starts or stops a throwaway PostgreSQL 15 cluster for the tests, listening on 127.0.0.1 only.
#   pg-test-server.sh start DIR   prints the QV_TEST_PG address on standard output
#   pg-test-server.sh stop DIR
set -euo pipefail
cmd=$1
dir=$2
bin=/usr/lib/postgresql/15/bin

as_pg() {
  if [ "$(id -u)" -eq 0 ]; then su postgres -s /bin/bash -c "$1"; else bash -c "$1"; fi
}

case "$cmd" in
start)
  if [ "$(id -u)" -eq 0 ]; then install -d -o postgres "$dir"; else mkdir -p "$dir"; fi
  as_pg "$bin/initdb -D '$dir/data' -A trust -U qvtest -E UTF8 >'$dir/initdb.log' 2>&1"
  for port in $(seq 55432 55532); do
    if as_pg "$bin/pg_ctl -D '$dir/data' -w -t 60 -l '$dir/log' \
        -o \"-p $port -k '$dir' -c listen_addresses=127.0.0.1 -c max_connections=300 -c fsync=off\" start" \
        >/dev/null 2>&1; then
      echo "postgresql://qvtest@127.0.0.1:$port"
      exit 0
    fi
  done
  echo "cannot start the PostgreSQL test server; see $dir/log" >&2
  exit 1
  ;;
stop)
  as_pg "$bin/pg_ctl -D '$dir/data' -m immediate stop" >/dev/null 2>&1 || true
  rm -rf "$dir"
  ;;
esac
