#!/bin/sh
# Fails, naming the line, when an include in src/ runs against the direction of dependencies:
#   platform <- app <- device <- ui (windows, pages/*) <- products
# Usage: scripts/check-layers.sh [source root]   (default: the project's src/)
root="${1:-$(dirname "$0")/../src}"
cd "$root" || exit 2
# grep prints file:line:text; the layer of the file is the first folder below the root. One awk pass:
# a process per include line would take minutes on a busy machine.
grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[^"]+/' --include='*.h' --include='*.cpp' . |
    sed 's%^\./%%' |
    awk '
    function rank(folder) {
        if (folder == "platform") return 0
        if (folder == "app") return 1
        if (folder == "device") return 2
        if (folder == "windows" || folder == "pages") return 3
        if (folder == "products") return 4
        return -1
    }
    {
        file = $0; sub(/:.*/, "", file)
        inc = $0; sub(/^[^"]*"/, "", inc); sub(/".*/, "", inc)
        fileFolder = file; sub(/\/.*/, "", fileFolder)
        incFolder = inc; sub(/\/.*/, "", incFolder)
        from = rank(fileFolder); to = rank(incFolder)
        if (from >= 0 && to >= 0 && to > from) {
            print "layer violation: src/" $0 > "/dev/stderr"
            status = 1
        }
    }
    END { exit status }'
