#!/usr/bin/env bash
# Builds the program and starts it on the sample dataset in the per-user data folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh" dev
exe="$root/build/dev/app/Ostrel"
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display: run it as  xvfb-run -a ./scripts/run.sh  or set QT_QPA_PLATFORM=offscreen." >&2
  export QT_QPA_PLATFORM=offscreen
fi
exec "$exe" "$@"
