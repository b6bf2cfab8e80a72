#!/bin/sh
# Fails, naming the line, when an include in src/ runs against the direction of dependencies:
#   platform <- app <- device <- ui (windows, pages/*) <- products
# Usage: scripts/check-layers.sh [source root]   (default: the project's src/)
# One grep and one awk for the whole tree: a process per include line took minutes on a busy machine.
root="${1:-$(dirname "$0")/../src}"
cd "$root" || exit 2
grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[^"]+/' --include='*.h' --include='*.cpp' . |
    sed 's%^\./%%' |
    awk '
    function rank(layer) {
        if (layer == "platform") return 0
        if (layer == "app") return 1
        if (layer == "device") return 2
        if (layer == "windows" || layer == "pages") return 3
        if (layer == "products") return 4
        return -1
    }
    {
        # file:line:text; the layer of the file is the first folder below the root.
        split($0, parts, ":")
        file = parts[1]
        inc = $0
        sub(/^[^"]*"/, "", inc)
        sub(/".*$/, "", inc)
        split(file, fileParts, "/")
        split(inc, incParts, "/")
        from = rank(fileParts[1])
        to = rank(incParts[1])
        if (from < 0 || to < 0)
            next
        if (to > from) {
            print "layer violation: src/" $0 > "/dev/stderr"
            status = 1
        }
    }
    END { exit status }'
