#!/usr/bin/env bash
# What the user waits for from the program's start to the export wizard, on the generated sets of
# books of about 40 MB and 300 MB that qv_session_bench makes: the real program, started with a
# per-user folder of its own on the location of one set of books, under a virtual display; Return
# is pressed in the selection window every 100 ms from its appearance, as a user does who waits
# for it, until the wizard shows. Then the close: the wizard cancelled, File > Exit, and the time
# from the Exit to the end of the program. The runs alternate the two sets of books; the figures
# are medians, the small books' beside the large books' (the yardstick), and their ratio.
#
#   bench/start-wizard.sh [runs]      (default 7)
#
# QV_PRESET picks the build (default: release); QV_BENCH_BOOKS keeps the books for a later run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
preset=${QV_PRESET:-release}
bin="$root/build/$preset"

if [ "${1:-}" != "--on-display" ]; then
  runs=${1:-7}
  "$root/scripts/build.sh" "$preset" Ostrel qv_session_bench >/dev/null
  work=$(mktemp -d /tmp/qv-start-bench-XXXXXX)
  trap 'rm -rf "$work"' EXIT
  books=${QV_BENCH_BOOKS:-$work/books}
  mkdir -p "$books"
  QV_HOME="$work/maker" QT_QPA_PLATFORM=offscreen QV_BENCH_BOOKS="$books" \
    "$bin/bench/qv_session_bench" --make-start-books
  echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
  # A display number of its own, away from those that other runs on the machine take.
  QV_BENCH_WORK="$work" QV_BENCH_BOOKS="$books" \
    xvfb-run -a -n $((100 + RANDOM % 800)) -s "-screen 0 1280x1024x24" "$0" --on-display "$runs"
  echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
  exit
fi

runs=$2
work=$QV_BENCH_WORK
books=$QV_BENCH_BOOKS
# The browser engine's sandbox cannot start for root; for anyone else it stays on.
if [ "$(id -u)" -eq 0 ]; then
  export QTWEBENGINE_DISABLE_SANDBOX=1
fi

now() { date +%s%N; }
ms() { echo $((($(now) - $1) / 1000000)); }
window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 || true; }
fail() {
  echo "start-wizard: $*" >&2
  for shown in $(xdotool search --onlyvisible --name '.' 2>/dev/null || true); do
    echo "  window shown: $(xdotool getwindowname "$shown" 2>/dev/null || true)" >&2
  done
  [ -n "${home:-}" ] && tail -5 "$home/run.log" >&2
  [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null
  exit 1
}

# One start on the books of the location: prints "start_ms close_ms".
start() {
  local location=$1 home started select wizard next question="" main exit_at=""
  home=$(mktemp -d "$work/home-XXXXXX")
  mkdir -p -m 700 "$home/runtime"
  started=$(now)
  QV_HOME="$home" XDG_RUNTIME_DIR="$home/runtime" "$bin/app/Ostrel" "$location" \
    >"$home/run.log" 2>&1 &
  pid=$!
  select=""
  while [ -z "$select" ]; do
    kill -0 "$pid" 2>/dev/null || fail "the program ended before the selection window"
    [ "$(ms "$started")" -lt 60000 ] || fail "no selection window within 60 s"
    select=$(window '^Select Set of Books$')
  done
  next=$(ms "$started")
  wizard=""
  while [ -z "$wizard" ]; do
    kill -0 "$pid" 2>/dev/null || fail "the program ended before the wizard"
    [ "$(ms "$started")" -lt 60000 ] || fail "no wizard within 60 s"
    if [ "$(ms "$started")" -ge "$next" ]; then
      xdotool key --window "$select" Return 2>/dev/null || true
      next=$((next + 100))
    fi
    wizard=$(window '^Export Wizard$')
  done
  local start_ms
  start_ms=$(ms "$started")
  # The wizard cancelled: Escape, and the question "Cancel the Export?" answered with its default
  # (pressed again until the wizard goes, should the box not have taken the key yet).
  main=$(window '^Quorvel Ostrel 11$')
  xdotool windowfocus --sync "$wizard" key Escape
  for _ in $(seq 1 100); do
    [ -z "$(window '^Export Wizard$')" ] && break
    question=$(xdotool search --onlyvisible --name '.' 2>/dev/null | grep -vx "$main" |
      grep -vx "$wizard" | head -1 || true)
    if [ -n "$question" ]; then
      xdotool windowfocus --sync "$question" key Return 2>/dev/null || true
    fi
    sleep 0.2
  done
  [ -z "$(window '^Export Wizard$')" ] || fail "the wizard did not close"
  # File > Exit; the close is timed from the Exit that the program took.
  for _ in $(seq 1 10); do
    xdotool windowfocus --sync "$main" key alt+f 2>/dev/null || true
    sleep 0.5
    exit_at=$(now)
    xdotool key x
    for _ in $(seq 1 300); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.01
    done
    kill -0 "$pid" 2>/dev/null || break
  done
  kill -0 "$pid" 2>/dev/null && fail "the program did not end after File > Exit"
  wait "$pid" || fail "the program ended with status $?"
  echo "$start_ms $(ms "$exit_at")"
  rm -rf "$home"
}

median() {
  sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

: >"$work/Small" && : >"$work/Large"
for run in $(seq 1 "$runs"); do
  # Alternated, and in turn first, so that both see the machine as it is at the time.
  if [ $((run % 2)) -eq 1 ]; then order="Small Large"; else order="Large Small"; fi
  for books_name in $order; do
    figures=$(start "$books/$books_name")
    echo "$figures" >>"$work/$books_name"
    echo "run $run $books_name: start ${figures% *} ms, close ${figures#* } ms"
  done
done
small_start=$(cut -d' ' -f1 "$work/Small" | median)
large_start=$(cut -d' ' -f1 "$work/Large" | median)
small_close=$(cut -d' ' -f2 "$work/Small" | median)
large_close=$(cut -d' ' -f2 "$work/Large" | median)
echo "medians of $runs runs: start to wizard: small ${small_start} ms, large ${large_start} ms," \
  "large/small $(awk -v a="$large_start" -v b="$small_start" 'BEGIN { printf "%.2f", a / b }')"
echo "close (File > Exit to the end): small ${small_close} ms, large ${large_close} ms," \
  "large/small $(awk -v a="$large_close" -v b="$small_close" 'BEGIN { printf "%.2f", a / b }')"
