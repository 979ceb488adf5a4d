#!/usr/bin/env bash
# The project's test command: packages, a format check, one build with the sanitizers, a
# throwaway PostgreSQL server, every test in parallel, then the program started on its sample.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

"$root/scripts/install-deps.sh"
"$root/scripts/format.sh" --check
"$root/scripts/check-sqlite-files.sh"
"$root/scripts/check-class-names.sh"
"$root/scripts/build.sh" asan

pgdir=$(mktemp -d /tmp/qv-pg-XXXXXX)
chmod 755 "$pgdir"
trap '"$root/scripts/pg-test-server.sh" stop "$pgdir"' EXIT
QV_TEST_PG=$("$root/scripts/pg-test-server.sh" start "$pgdir")
export QV_TEST_PG

ctest --test-dir build/asan --output-on-failure -j"$(nproc)" --timeout 600

# The program itself, started as a first-time user would on a virtual display.
QV_PRESET=asan "$root/scripts/check-run.sh"
