#!/usr/bin/env bash
# Configures and builds one preset (default: asan) after making sure the packages are there.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
preset=${1:-asan}
"$root/scripts/install-deps.sh"
cd "$root"
[ -f "build/$preset/build.ninja" ] || cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
