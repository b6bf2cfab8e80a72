#!/bin/bash
# Start-up and wire benchmark (not part of the tests).
#   1. Velloc and a bare Qt window of the same size and flags, in turns, offscreen, each from its start
#      to its first window painted: median wall time and peak memory of each, and their ratios.
#   2. The reports that one change of each kind costs against the demo's model-3 mouse.
# Usage: scripts/bench.sh [rounds]   (default 15)
set -e
cd "$(dirname "$0")/.."
rounds="${1:-15}"
sh scripts/deps.sh time >/dev/null
sh scripts/build.sh >/dev/null
cmake --build build --target bench-reportcost >/dev/null
mkdir -p build/bench
g++ -O2 -g -fPIC -std=c++17 scripts/bench/barewindow.cpp -o build/bench/barewindow \
    $(pkg-config --cflags --libs Qt5Widgets)

work=$(mktemp -d "${TMPDIR:-/tmp}/mousebench.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/data" "$work/config" "$work/runtime"
chmod 700 "$work/runtime"
export QT_QPA_PLATFORM=offscreen XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" \
    XDG_RUNTIME_DIR="$work/runtime" HIDUSB_SIMULATION=demo MOUSECONFIG_EXIT_AFTER_SHOWN=1

export LC_ALL=C # a decimal point in EPOCHREALTIME

# Wall time in milliseconds from the start of a program to its end, taken by the shell itself: finer
# than time(1)'s hundredths, and without a wrapper process in the measured span.
elapsed_ms() {
    local start=$EPOCHREALTIME
    "$@" >/dev/null 2>&1
    local end=$EPOCHREALTIME
    awk -v a="$start" -v b="$end" 'BEGIN { printf "%.2f\n", (b - a) * 1000 }'
}

# One warm-up each, so that neither pays for the first read of the libraries from disk.
build/bin/Velloc >/dev/null 2>&1
build/bench/barewindow >/dev/null 2>&1
i=0
while [ "$i" -lt "$rounds" ]; do
    elapsed_ms build/bin/Velloc >>"$work/velloc-ms.txt"
    elapsed_ms build/bench/barewindow >>"$work/bare-ms.txt"
    /usr/bin/time -f "%M" -a -o "$work/velloc-kib.txt" build/bin/Velloc >/dev/null 2>&1
    /usr/bin/time -f "%M" -a -o "$work/bare-kib.txt" build/bench/barewindow >/dev/null 2>&1
    i=$((i + 1))
done

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
vt=$(median <"$work/velloc-ms.txt")
bt=$(median <"$work/bare-ms.txt")
vm=$(median <"$work/velloc-kib.txt")
bm=$(median <"$work/bare-kib.txt")
echo "start to first window, median of $rounds (ms):  Velloc $vt   bare window $bt   ratio $(echo "$vt $bt" | awk '{ printf "%.2f", $1 / $2 }') (goal <= 1.5)"
echo "peak memory at the first window (MiB):      Velloc $(echo "$vm" | awk '{ printf "%.1f", $1 / 1024 }')   bare window $(echo "$bm" | awk '{ printf "%.1f", $1 / 1024 }')   above bare $(echo "$vm $bm" | awk '{ printf "%.1f", ($1 - $2) / 1024 }') (goal <= 10)"

unset HIDUSB_SIMULATION MOUSECONFIG_EXIT_AFTER_SHOWN
build/bin/bench-reportcost 2>/dev/null | grep '^reports'
