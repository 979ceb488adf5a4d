#!/usr/bin/env bash
# Builds the program and the sample builder (and what they link, not the tests), makes the sample
# set of books in the user's data folder when there is none, and starts the program with that
# folder chosen in the dataset selection window.
# QV_PRESET picks the build (default: dev); arguments go to the program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
preset=${QV_PRESET:-dev}
"$root/scripts/build.sh" "$preset" Ostrel qv_sample_dataset
bin="$root/build/$preset/app"
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display: run it as  xvfb-run -a ./scripts/run.sh  or set QT_QPA_PLATFORM=offscreen." >&2
  export QT_QPA_PLATFORM=offscreen
fi
# The browser engine's sandbox cannot start for root; for anyone else it stays on.
if [ "$(id -u)" -eq 0 ]; then
  export QTWEBENGINE_DISABLE_SANDBOX=1
fi
location=$(QT_QPA_PLATFORM=offscreen "$bin/qv_sample_dataset")
exec "$bin/Ostrel" "$location" "$@"
