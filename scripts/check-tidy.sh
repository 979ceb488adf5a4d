#!/usr/bin/env bash
# Runs clang-tidy with the project's .clang-tidy over the sources a change touches, and fails on
# any finding.
#   check-tidy.sh BUILD [BASE]        units changed since BASE (default HEAD^1: a merge's first
#                                     parent, so a landing is checked whole); a changed header
#                                     brings its own unit and the units that include it
#   check-tidy.sh BUILD --all         every unit of the build
#   check-tidy.sh BUILD -- FILE…      the units named
# BUILD is a configured build folder with compile_commands.json. Where BASE is not in the
# history (a shallow clone) every unit is checked. QV_TIDY_JOBS bounds the parallel runs;
# QV_CHECK_ROOT names another source tree to check, for the check's own test.
set -euo pipefail
config=$(cd "$(dirname "$0")/.." && pwd)/.clang-tidy
root=$(cd "${QV_CHECK_ROOT:-$(dirname "$0")/..}" && pwd)
build=$(cd "${1:?build folder}" && pwd)
shift
tidy=${QV_CLANG_TIDY:-clang-tidy-16}
command -v "$tidy" >/dev/null || { echo "check-tidy: $tidy is not installed" >&2; exit 1; }
[ -f "$build/compile_commands.json" ] || {
  echo "check-tidy: no $build/compile_commands.json; configure the build first" >&2
  exit 1
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# clang cannot read gcc's precompiled headers; every unit includes what it uses, so the
# commands are run without them.
sed 's# -Winvalid-pch -include [^ ]*cmake_pch\.hxx##' "$build/compile_commands.json" \
  >"$work/compile_commands.json"
# The units the build compiles, relative to the source tree.
grep -o '"file": "[^"]*"' "$work/compile_commands.json" | sed 's/^"file": "//; s/"$//' |
  sed -n "s#^$root/##p" | grep -v '^build' | sort -u >"$work/units"

cd "$root"
changed() {
  git diff --name-only --diff-filter=d "$1" -- '*.cpp' '*.h' | while read -r f; do
    case $f in
    *.cpp) echo "$f" ;;
    *.h)
      echo "${f%.h}.cpp"
      git grep -l -F "/$(basename "$f")\"" -- '*.cpp' || true
      ;;
    esac
  done
}
case ${1:-} in
--all) cp "$work/units" "$work/chosen" ;;
--) shift; printf '%s\n' "$@" >"$work/chosen" ;;
*)
  base=${1:-HEAD^1}
  if git rev-parse -q --verify "$base^{commit}" >/dev/null; then
    changed "$base" | sort -u >"$work/chosen"
  else
    echo "check-tidy: $base is not in the history; checking every unit"
    cp "$work/units" "$work/chosen"
  fi
  ;;
esac
# Only what the build compiles can be checked: benchmarks and sources of other presets drop out.
grep -x -F -f "$work/units" "$work/chosen" >"$work/run" || true
count=$(wc -l <"$work/run")
echo "check-tidy: $count unit(s)"
[ "$count" -gt 0 ] || exit 0

# Findings are reported for our own headers, not for the generated ones under build/.
filter="^$root/([^b]|b[^u]|bu[^i])"
export tidy work root filter config
jobs=${QV_TIDY_JOBS:-$(nproc)}
if ! xargs -a "$work/run" -P "$jobs" -n 1 sh -c \
  'out=$("$tidy" -p="$work" --config-file="$config" --header-filter="$filter" -quiet "$root/$1" 2>&1) ||
     { printf "%s\n" "$out" | grep -v "warnings\? generated\.$"; exit 1; }' sh; then
  echo "check-tidy: findings above; mend them (or, where a check is wrong for a line, say why in a NOLINT)" >&2
  exit 1
fi
echo "check-tidy: clean"
