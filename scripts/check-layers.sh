#!/bin/sh
# Fails, naming the line, when an include in src/ runs against the direction of dependencies:
#   platform <- app <- device <- widgets <- pages/* <- windows <- products
# and also when one page folder includes another, or a window includes a page it does not host.
# A form (forms/Name.ui) counts as part of the class Name: the headers of its promoted widgets are
# included by that class's generated code.
# Usage: scripts/check-layers.sh [source root]   (default: the project's src/)
root="${1:-$(dirname "$0")/../src}"
cd "$root" || exit 2
# One awk pass over three kinds of line: "source <path>" (to find a form's class), "include
# <file>:<line>:<text>" and "form <form>:<line>:<text>". A process per line would take minutes on a
# busy machine.
{
    find . -name '*.cpp' | sed 's%^\./%source %'
    grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[^"]+/' --include='*.h' --include='*.cpp' . |
        sed 's%^\./%include %'
    grep -rn '<header>' --include='*.ui' . | sed 's%^\./%form %'
} | awk '
    BEGIN {
        # The windows that host a page, and so may include it.
        hosts["windows/Dialog.cpp"] = 1
    }
    function rank(folder) {
        if (folder == "platform") return 0
        if (folder == "app") return 1
        if (folder == "device") return 2
        if (folder == "widgets") return 3
        if (folder == "pages") return 4
        if (folder == "windows") return 5
        if (folder == "products") return 6
        return -1
    }
    function top(path,    f) { f = path; sub(/\/.*/, "", f); return f }
    # "pages/button/X.h" -> "pages/button"
    function pageFolder(path,    f) { f = path; sub(/^pages\//, "", f); sub(/\/.*/, "", f); return "pages/" f }
    function fault(file, inc,    from, to) {
        from = top(file); to = top(inc)
        if (rank(from) < 0 || rank(to) < 0) return ""
        if (rank(to) > rank(from)) return "against the direction"
        if (from == "pages" && to == "pages" && pageFolder(file) != pageFolder(inc)) return "one page into another"
        if (from == "windows" && to == "pages" && !(file in hosts)) return "a page into a window that does not host it"
        return ""
    }
    function report(kind, where) {
        print "layer violation (" kind "): src/" where > "/dev/stderr"
        status = 1
    }
    $1 == "source" {
        name = $2; sub(/.*\//, "", name); sub(/\.cpp$/, "", name)
        classFile[name] = $2
        next
    }
    $1 == "include" {
        line = substr($0, 9)
        file = line; sub(/:.*/, "", file)
        inc = line; sub(/^[^"]*"/, "", inc); sub(/".*/, "", inc)
        kind = fault(file, inc)
        if (kind != "") report(kind, line)
        next
    }
    $1 == "form" {
        line = substr($0, 6)
        form = line; sub(/:.*/, "", form)
        name = form; sub(/.*\//, "", name); sub(/\.ui$/, "", name)
        if (!(name in classFile)) next
        match(line, /:[0-9]+:/)
        where = substr(line, 1, RSTART + RLENGTH - 2)
        rest = line
        while (match(rest, /<header>[^<]*<\/header>/)) {
            inc = substr(rest, RSTART + 8, RLENGTH - 17)
            rest = substr(rest, RSTART + RLENGTH)
            kind = fault(classFile[name], inc)
            if (kind != "") report(kind, where " (form of " classFile[name] "): " inc)
        }
    }
    END { exit status }'
