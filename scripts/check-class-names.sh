#!/usr/bin/env bash
# Fails when one class or struct name is defined twice at namespace scope: every library links
# into the one program, so two definitions of a name are one type to the linker (destroyed with
# the other's destructor, copied with the other's layout). Classes inside anonymous namespaces,
# functions or other classes are local to their unit or owner and are not counted; forward
# declarations, specialisations and enum classes are not definitions of a new name.
#
# A test folder's sources link only into that folder's test program, so a name defined in the
# tests of two folders is no clash; a test that defines a name the libraries define is one.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

git ls-files -co --exclude-standard --deduplicate -- '*.h' '*.cpp' |
    while IFS= read -r f; do if [ -f "$f" ]; then printf '%s\n' "$f"; fi; done | LC_ALL=C sort |
    xargs -d '\n' awk '
function reset_file() {
    depth = 0; head = ""; in_comment = 0; in_raw = 0; continued = 0
}

# The line without comments, and with every text and character literal emptied.
function clean(line,    out, pos, c, rest, end_pos, delim) {
    out = ""
    if (in_raw) {
        end_pos = index(line, raw_end)
        if (!end_pos)
            return ""
        line = substr(line, end_pos + length(raw_end))
        in_raw = 0
        out = "\"\""
    }
    if (in_comment) {
        end_pos = index(line, "*/")
        if (!end_pos)
            return ""
        line = substr(line, end_pos + 2)
        in_comment = 0
    }
    while ((pos = match(line, /R"|"|\047|\/\/|\/\*/)) > 0) {
        c = substr(line, pos, RLENGTH)
        out = out substr(line, 1, pos - 1)
        rest = substr(line, pos + RLENGTH)
        if (c == "//")
            return out
        if (c == "/*") {
            end_pos = index(rest, "*/")
            if (!end_pos) {
                in_comment = 1
                return out
            }
            out = out " "
            line = substr(rest, end_pos + 2)
        } else if (c == "R\"" && (pos == 1 || substr(line, pos - 1, 1) !~ /[A-Za-z0-9_]/ ||
                                 substr(line, pos - 2, 3) ~ /^(u8|[^A-Za-z0-9_][LuU])R$/)) {
            delim = substr(rest, 1, index(rest, "(") - 1)
            raw_end = ")" delim "\""
            rest = substr(rest, length(delim) + 2)
            end_pos = index(rest, raw_end)
            if (!end_pos) {
                in_raw = 1
                return out
            }
            out = out "\"\""
            line = substr(rest, end_pos + length(raw_end))
        } else if (c == "R\"") {
            out = out "R"
            line = "\"" rest
        } else if (c == "\047" && pos > 1 && substr(line, pos - 1, 1) ~ /[0-9A-Fa-f]/ &&
                   substr(line, 1, pos - 1) ~ /[0-9][0-9A-Fa-fxXbB\047]*$/) {
            # A digit separator (1\04700\04700).
            line = rest
        } else {
            # A text or character literal, escapes included.
            if (c == "\"")
                found = match(rest, /^([^"\\]|\\.)*"/)
            else
                found = match(rest, /^([^\047\\]|\\.)*\047/)
            if (!found)
                return out
            out = out c c
            line = substr(rest, RLENGTH + 1)
        }
    }
    return out line
}

# The name a block head defines as a class, or "" when the head opens anything else.
function class_name(h,    pre, rest, keyword, m, name) {
    pre = ""
    rest = h
    while (match(rest, /(class|struct)[ \t]+/)) {
        keyword = substr(rest, RSTART, RLENGTH)
        before = pre substr(rest, 1, RSTART - 1)
        rest = substr(rest, RSTART + RLENGTH)
        pre = before keyword
        if (before ~ /[A-Za-z0-9_]$/ || before ~ /(^|[^A-Za-z0-9_])(enum|friend)[ \t]*$/)
            continue
        m = rest
        while (sub(/^(\[\[[^]]*\]\]|alignas\([^)]*\))[ \t]*/, "", m))
            ;
        if (match(m, /^[A-Za-z_][A-Za-z0-9_]*/)) {
            name = substr(m, 1, RLENGTH)
            m = substr(m, RLENGTH + 1)
            sub(/^[ \t]*(final)?[ \t]*/, "", m)
            if (m == "" || (m ~ /^:/ && m !~ /^::/))
                return name
        }
    }
    return ""
}

function namespace_path(    i, p) {
    p = ""
    for (i = 1; i <= depth; i++)
        if (kind[i] == "N")
            p = p scope[i] "::"
    return p
}

function at_namespace_scope(    i) {
    for (i = 1; i <= depth; i++)
        if (kind[i] != "N" && kind[i] != "E")
            return 0
    return 1
}

function open_block(    h, name, k, sc) {
    h = head
    gsub(/[ \t]+/, " ", h)
    sub(/^ /, "", h)
    sub(/ $/, "", h)
    k = "X"
    sc = ""
    if (match(h, /(^| )(inline )?namespace [A-Za-z_][A-Za-z0-9_:]*$/)) {
        k = "N"
        sc = h
        sub(/.*namespace /, "", sc)
    } else if (h ~ /(^| )extern ""$/) {
        k = "E"
    } else {
        name = class_name(h)
        if (name != "" && at_namespace_scope())
            print namespace_path() name "\t" FILENAME
    }
    depth++
    kind[depth] = k
    scope[depth] = sc
    head = ""
}

FNR == 1 { reset_file() }

{
    line = $0
    if (continued) {
        continued = line ~ /\\$/
        next
    }
    if (!in_comment && !in_raw && line ~ /^[ \t]*#/) {
        continued = line ~ /\\$/
        next
    }
    line = clean(line)
    while (match(line, /[{};]/)) {
        head = head " " substr(line, 1, RSTART - 1)
        c = substr(line, RSTART, 1)
        line = substr(line, RSTART + 1)
        if (c == "{")
            open_block()
        else {
            if (c == "}" && depth > 0)
                depth--
            head = ""
        }
    }
    head = head " " line
}
' | awk -F '\t' '
# A test folder links its sources into its own program only; the libraries into every program.
function program(file) {
    return match(file, /(^|\/)tests\//) ? substr(file, 1, RSTART + RLENGTH - 1) : ""
}
{
    count[$1]++
    file[$1, count[$1]] = $2
}
END {
    failed = 0
    for (name in count) {
        clash = 0
        for (i = 1; i <= count[name]; i++)
            for (j = i + 1; j <= count[name]; j++) {
                a = program(file[name, i])
                b = program(file[name, j])
                if (file[name, i] != file[name, j] && (a == "" || b == "" || a == b))
                    clash = 1
            }
        if (!clash)
            continue
        printf "class name defined twice: %s\n", name
        for (i = 1; i <= count[name]; i++)
            printf "    %s\n", file[name, i]
        failed = 1
    }
    exit failed
}
' >&2
