#!/usr/bin/env bash
# Fails when a library includes a header of a library it does not declare: every
# `#include "folder/…"` in a library's sources must name its own folders or those of a library it
# reaches through its qv_add_library(… DEPENDS …), so the order of the layout table stays true as
# code is added.
# The libraries, their folders and dependencies come from CMake (qv-libraries.txt, written at
# configure time); the build folder is the first argument (default: build/asan). QV_CHECK_ROOT
# names another source tree to read, for the check's own test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/asan}" && pwd)
cd "${QV_CHECK_ROOT:-$root}"
records="$build/qv-libraries.txt"
[ -f "$records" ] || { echo "check-includes: no $records; configure the build first" >&2; exit 1; }

files=$(mktemp)
trap 'rm -f "$files"' EXIT
# One line per library source: "library<TAB>file".
while IFS='|' read -r name folders _; do
  [ -n "$name" ] || continue
  for folder in $folders; do
    for f in "$folder"/*.h "$folder"/*.cpp; do
      [ -f "$f" ] && printf '%s\t%s\n' "$name" "$f"
    done
  done
done <"$records" >"$files"

awk -F'\t' -v records="$records" '
BEGIN {
    FS = "|"
    while ((getline line < records) > 0) {
        n = split(line, part, "|")
        if (part[1] == "") continue
        k = split(part[2], folders, " ")
        for (i = 1; i <= k; i++) owner[folders[i]] = part[1]
        names[++count] = part[1]
        allowed[part[1], part[1]] = 1
        k = split(part[3], deps, " ")
        for (i = 1; i <= k; i++) allowed[part[1], deps[i]] = 1
    }
    # A library may use what the libraries it declares may use.
    do {
        grown = 0
        for (a = 1; a <= count; a++)
            for (b = 1; b <= count; b++)
                if (a != b && (names[a], names[b]) in allowed)
                    for (c = 1; c <= count; c++)
                        if ((names[b], names[c]) in allowed && !((names[a], names[c]) in allowed)) {
                            allowed[names[a], names[c]] = 1
                            grown = 1
                        }
    } while (grown)
    FS = "\t"
}
{
    library = $1; file = $2; number = 0
    while ((getline text < file) > 0) {
        number++
        if (text !~ /^[ \t]*#[ \t]*include[ \t]*"/) continue
        path = text
        sub(/^[ \t]*#[ \t]*include[ \t]*"/, "", path)
        sub(/".*/, "", path)
        folder = path
        if (sub(/\/[^\/]*$/, "", folder) == 0) continue
        if (!(folder in owner)) continue
        target = owner[folder]
        if (!((library, target) in allowed)) {
            printf "%s:%d: %s includes \"%s\" of %s, which it does not declare\n", file, number, library, path, target
            bad = 1
        }
    }
    close(file)
}
END { exit bad }
' "$files" || {
  echo "check-includes: add the library to DEPENDS if the layout allows it, or move the code" >&2
  exit 1
}
