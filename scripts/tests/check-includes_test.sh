#!/usr/bin/env bash
# The include check passes on the sources and fails on an include planted against the order:
# a base library reaching up into the export.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$1
"$root/scripts/check-includes.sh" "$build"

tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/core/base"
printf '#pragma once\n#include "export/EExportObject.h"\n' >"$tree/core/base/Planted.h"
if out=$(QV_CHECK_ROOT="$tree" "$root/scripts/check-includes.sh" "$build" 2>&1); then
  echo "the planted include passed the check" >&2
  exit 1
fi
grep -q 'core/base/Planted.h:2: qv_core_base includes "export/EExportObject.h" of qv_export' <<<"$out" || {
  echo "unexpected report: $out" >&2
  exit 1
}
