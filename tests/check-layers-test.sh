#!/bin/sh
# The layer check passes on the sources and fails, naming the line, on a planted include that runs
# from the device layer up into a page.
set -u
script="$1/scripts/check-layers.sh"
src="$1/src"
sh "$script" "$src" || { echo "FAIL: the sources break the layer rule"; exit 1; }
tmp=$(mktemp -d "${TMPDIR:-/tmp}/layers.XXXXXX") || exit 1
trap 'rm -rf "$tmp"' EXIT
cp -r "$src" "$tmp/src"
printf '#include "pages/button/Buttoninterface.h"\n' >>"$tmp/src/device/Worker.cpp"
out=$(sh "$script" "$tmp/src" 2>&1) && { echo "FAIL: a planted device -> pages include passed"; exit 1; }
echo "$out" | grep -q 'device/Worker.cpp:.*pages/button/Buttoninterface.h' ||
    { echo "FAIL: the report does not name the line: $out"; exit 1; }
printf '#include "device/Worker.h"\n' >"$tmp/src/platform/Planted.h"
sed -i '$d' "$tmp/src/device/Worker.cpp"
sh "$script" "$tmp/src" >/dev/null 2>&1 && { echo "FAIL: a planted platform -> device include passed"; exit 1; }
echo "PASS"
