#!/usr/bin/env bash
# Starts the program as a first-time user would (a fresh per-user folder, a virtual display):
# the dataset selection window must offer the sample set of books, Enter must open it in the main
# window "Quorvel Ostrel 11", closing the main window must end the program cleanly, the
# sample must pass every integrity check, and a start whose per-user folders cannot be made must
# say why in a box.
# QV_PRESET picks the build, as for run.sh.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

if [ "${1:-}" != "--on-display" ]; then
  "$root/scripts/install-deps.sh"
  home=$(mktemp -d /tmp/qv-check-run-XXXXXX)
  trap 'rm -rf "$home"' EXIT
  QV_HOME="$home" XDG_RUNTIME_DIR="$home/runtime" xvfb-run -a "$0" --on-display
  exit
fi

mkdir -p -m 700 "$XDG_RUNTIME_DIR"
# The browser engine's sandbox cannot start for root; for anyone else it stays on.
if [ "$(id -u)" -eq 0 ]; then
  export QTWEBENGINE_DISABLE_SANDBOX=1
fi
log="$QV_HOME/run.log"
fail() {
  echo "check-run: $*" >&2
  [ -f "$log" ] && tail -20 "$log" >&2
  kill "$pid" 2>/dev/null || true
  exit 1
}

# Waits while the program runs for a window whose name matches; prints its id.
wait_window() {
  local pattern=$1 seconds=$2 id
  for _ in $(seq 1 $((seconds * 2))); do
    kill -0 "$pid" 2>/dev/null || fail "the program ended while waiting for \"$pattern\""
    id=$(xdotool search --name "$pattern" 2>/dev/null | head -1 || true)
    [ -n "$id" ] && { echo "$id"; return; }
    sleep 0.5
  done
  fail "no window \"$pattern\" within $seconds s"
}

# Waits up to 20 s for the program to end and sets status to its exit status; fails with the
# message when it is still running.
ended_with() {
  status=0
  for _ in $(seq 1 40); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.5
  done
  kill -0 "$pid" 2>/dev/null && fail "$1"
  wait "$pid" || status=$?
}

# In a sanitizer build, memory errors still end the program with an error; what the desktop's
# libraries keep until exit is left to the tests' own leak checks, which know those libraries.
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0} "$root/scripts/run.sh" >"$log" 2>&1 &
pid=$!

# The build may run first.
select=$(wait_window '^Select Set of Books$' 900)
sample="$QV_HOME/local/Morvane/Ostrel/Data/Sample Farm"
[ -f "$sample/Dataset.sqlite" ] || fail "no sample set of books in $sample"
sleep 2
xdotool windowfocus --sync "$select"
xdotool key Return

# Opened: the main window is there and the program holds the sample's open lock.
main=$(wait_window '^Quorvel Ostrel 11$' 60)
inode=$(stat -c %i "$sample/Dataset.sqlite-opens")
for _ in $(seq 1 60); do
  grep -q ":$inode " /proc/locks && break
  sleep 0.5
done
grep -q ":$inode " /proc/locks || fail "the sample set of books was not opened"
xdotool search --name '^Select Set of Books$' >/dev/null 2>&1 && fail "the selection window is still open"
echo "check-run: the main window is open on the sample set of books"

# Whatever the export shows above the main window is dismissed, then File, Exit. Escape cancels a
# dialog or answers a message box; a question that the Escape raises ("Cancel the Export?") takes
# its default answer with Return.
visible() { xdotool search --onlyvisible --name '.' 2>/dev/null || true; }
for _ in $(seq 1 10); do
  kill -0 "$pid" 2>/dev/null || break
  before=$(visible)
  for window in $before; do
    [ "$window" = "$main" ] && continue
    visible | grep -qx "$window" || continue
    xdotool windowfocus --sync "$window" 2>/dev/null && xdotool key Escape
    sleep 0.5
    for question in $(visible); do
      [ "$question" = "$main" ] && continue
      grep -qx "$question" <<<"$before" && continue
      xdotool windowfocus --sync "$question" 2>/dev/null && xdotool key Return
      sleep 0.5
    done
  done
  xdotool windowfocus --sync "$main" 2>/dev/null || true
  xdotool key alt+f
  sleep 0.5
  xdotool key x
  sleep 1
done
ended_with "the program did not end after its main window closed"
[ "$status" -eq 0 ] || fail "the program ended with status $status"
echo "check-run: the program ended cleanly"

# The sample the program was started on passes every integrity check, as the user's Tools >
# Check Data Integrity would run them.
preset=${QV_PRESET:-dev}
"$root/scripts/build.sh" "$preset" qv_check_dataset >/dev/null
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0} "$root/build/$preset/app/qv_check_dataset" "$sample" \
  >"$QV_HOME/check.log" 2>&1 || { cat "$QV_HOME/check.log" >&2; echo "check-run: the sample set of books fails the integrity checks" >&2; exit 1; }
echo "check-run: the sample set of books passes every integrity check"

# A per-user folder that cannot be made: the program says why in a box before it ends.
bad="$QV_HOME/no-home"
echo "a file where the program's folders would go" >"$bad"
QV_HOME="$bad" ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0} "$root/build/$preset/app/Ostrel" \
  >"$log" 2>&1 &
pid=$!
box=""
for _ in $(seq 1 120); do
  kill -0 "$pid" 2>/dev/null || fail "the program ended without a box when it could not start"
  box=$(visible | head -1)
  [ -n "$box" ] && break
  sleep 0.5
done
[ -n "$box" ] || fail "no box within 60 s when the program could not start"
sleep 1
xdotool windowfocus --sync "$box" 2>/dev/null || true
xdotool key Return
ended_with "the program did not end after it could not start"
[ "$status" -eq 1 ] || fail "a program that could not start ended with status $status"
grep -q "could not start: Cannot create the folder" "$log" || fail "no reason for the failed start"
echo "check-run: a start without its folders says why in a box"
