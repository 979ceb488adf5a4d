#!/usr/bin/env bash
# The project's test command: packages, a format check, one build with the sanitizers, a
# throwaway PostgreSQL server, every test in parallel, then the program started on its sample.
# Each phase prints how long it took, and the end (a failure too) prints them all.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

phase=""
phase_started=0
times=()
begin() {
  phase=$1
  phase_started=$SECONDS
}
end() {
  local took=$((SECONDS - phase_started))
  echo "phase $phase: $took s"
  times+=("$(printf '%-28s %6d s' "$phase" "$took")")
  phase=""
}
pgdir=""
finish() {
  local status=$?
  [ -n "$pgdir" ] && "$root/scripts/pg-test-server.sh" stop "$pgdir"
  [ -n "$phase" ] && times+=("$(printf '%-28s %6d s  (failed)' "$phase" $((SECONDS - phase_started)))")
  echo "test.sh phase times:"
  printf '  %s\n' "${times[@]}" "$(printf '%-28s %6d s' total "$SECONDS")"
  exit "$status"
}
trap finish EXIT

begin packages
"$root/scripts/install-deps.sh"
end

begin "format and source checks"
"$root/scripts/format.sh" --check
"$root/scripts/check-sqlite-files.sh"
"$root/scripts/check-class-names.sh"
end

begin build
"$root/scripts/build.sh" asan
end

# The libraries and what they declare come from the configured build.
begin "include check"
"$root/scripts/check-includes.sh" build/asan
end

# clang-tidy over the units the landing changed (the whole tree where its base is unknown).
begin "tidy check"
"$root/scripts/check-tidy.sh" build/asan
end

begin "PostgreSQL start"
pgdir=$(mktemp -d /tmp/qv-pg-XXXXXX)
chmod 755 "$pgdir"
QV_TEST_PG=$("$root/scripts/pg-test-server.sh" start "$pgdir")
export QV_TEST_PG
end

begin tests
ctest --test-dir build/asan --output-on-failure -j"$(nproc)" --timeout 600
end

# The program itself, started as a first-time user would on a virtual display.
begin "start-up check"
QV_PRESET=asan "$root/scripts/check-run.sh"
end
