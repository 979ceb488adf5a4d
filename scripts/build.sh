#!/usr/bin/env bash
# Configures and builds one preset (default: asan) after making sure the packages are there.
#   build.sh [preset [target...]]
# Targets after the preset build only those and what they link; without any, everything is built.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
preset=${1:-asan}
shift $(($# > 0 ? 1 : 0))
"$root/scripts/install-deps.sh"
cd "$root"
[ -f "build/$preset/build.ninja" ] || cmake --preset "$preset" >/dev/null
if [ $# -gt 0 ]; then
  cmake --build --preset "$preset" --target "$@"
else
  cmake --build --preset "$preset"
fi
