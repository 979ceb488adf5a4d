#!/usr/bin/env bash
# Only the engine opens a dataset's or template's SQLite file (and its -wal/-shm): closing any
# other descriptor of the file drops every lock this process holds on it, the engine's own
# included, and another program then takes the write-ahead log for unused and deletes it.
# Sources that name those files or hand paths to the engine open no file by descriptor
# (QFile objects, QFile::copy, fopen, open, streams) unless the line says why it is not one of
# them with "// not a database file". Tests, which make damaged files on purpose, are left out.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
names='DatasetFileName|TemplateDatasetFileName|Dataset\.sqlite|Template\.sqlite|QSQLITE'
opens='(^|[^[:alnum:]_])QFile[[:space:]]+[[:alnum:]_]+[[:space:]]*[({]|QFile::copy\(|(^|[^[:alnum:]_])fopen\(|(^|[^.>:[:alnum:]_])::open\(|std::[io]?fstream'
mapfile -t files < <(git ls-files '*.cpp' '*.h' | grep -v '/tests/' | xargs grep -lE "$names" || true)
# A line is let through when it, or the comment line above it, says "not a database file".
found=$( ((${#files[@]})) && awk -v opens="$opens" '
    FNR == 1 { previous = "" }
    $0 ~ opens && $0 !~ /not a database file/ && previous !~ /^[[:space:]]*\/\/.*not a database file/ &&
        $0 !~ /QFile[[:space:]]+[[:alnum:]_]+[[:space:]]*\([[:space:]]*QStringLiteral\("\/(proc|sys)\// {
        print FILENAME ":" FNR ":" $0
    }
    { previous = $0 }' "${files[@]}" || true)
if [ -n "$found" ]; then
    echo "These lines open a file beside the engine where a dataset's SQLite file is at hand:" >&2
    echo "$found" >&2
    exit 1
fi
