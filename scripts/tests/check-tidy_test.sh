#!/usr/bin/env bash
# The tidy check finds a fault planted in a header through the units that include it, names the
# header, and passes the units that are clean.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
cd "$tree"
mkdir -p core build
printf '#pragma once\ninline int Pick(bool a)\n{\n    return a ? 1 : 2;\n}\n' >core/Pick.h
printf '#include "core/Pick.h"\nint Use() { return Pick(true); }\n' >core/Use.cpp
printf 'int Clean(int a) { return a + 1; }\n' >core/Clean.cpp
{
  echo '['
  for f in core/Use.cpp core/Clean.cpp; do
    printf '{"directory": "%s", "file": "%s/%s", "command": "clang++ -std=c++20 -I%s -c %s/%s"}' \
      "$tree" "$tree" "$f" "$tree" "$tree" "$f"
    [ "$f" = core/Clean.cpp ] || echo ','
  done
  echo ']'
} >build/compile_commands.json
git init -q . && git add core && git -c user.name=t -c user.email=t@t commit -qm clean
QV_CHECK_ROOT="$tree" "$root/scripts/check-tidy.sh" build -- core/Use.cpp core/Clean.cpp

# Both branches of the header's choice now give the same value.
sed -i 's/1 : 2/1 : 1/' core/Pick.h
git -c user.name=t -c user.email=t@t commit -qam planted
if out=$(QV_CHECK_ROOT="$tree" "$root/scripts/check-tidy.sh" build 2>&1); then
  echo "the planted fault passed the check: $out" >&2
  exit 1
fi
grep -q 'core/Pick.h:4:.*\[bugprone-branch-clone' <<<"$out" || {
  echo "unexpected report: $out" >&2
  exit 1
}
grep -q 'check-tidy: 1 unit(s)' <<<"$out" || {
  echo "the change should bring exactly the including unit: $out" >&2
  exit 1
}
QV_CHECK_ROOT="$tree" "$root/scripts/check-tidy.sh" build -- core/Clean.cpp
