#!/bin/sh
# Fails, naming the line, when an include in src/ runs against the direction of dependencies:
#   platform <- app <- device <- ui (windows, pages/*) <- products
# Usage: scripts/check-layers.sh [source root]   (default: the project's src/)
root="${1:-$(dirname "$0")/../src}"
rank() {
    case "$1" in
    platform) echo 0 ;;
    app) echo 1 ;;
    device) echo 2 ;;
    windows | pages) echo 3 ;;
    products) echo 4 ;;
    *) echo -1 ;;
    esac
}
status=0
# grep prints file:line:text; the layer of the file is the first folder below the root.
for line in $(cd "$root" && grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[^"]+/' --include='*.h' --include='*.cpp' . | sed 's%^\./%%' | tr ' ' '\001'); do
    line=$(printf '%s' "$line" | tr '\001' ' ')
    file=${line%%:*}
    file=${file#./}
    inc=$(printf '%s' "$line" | sed -n 's/.*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p')
    from=$(rank "${file%%/*}")
    to=$(rank "${inc%%/*}")
    [ "$from" -lt 0 ] || [ "$to" -lt 0 ] && continue
    if [ "$to" -gt "$from" ]; then
        echo "layer violation: src/$line" >&2
        status=1
    fi
done
exit $status
