#!/bin/bash
# Start-up and wire benchmark (not part of the tests).
#   1. Velloc and a bare Qt window of the same size and flags, in turns, offscreen, each from its start
#      to its first window shown (painted): median wall time and peak memory of each, and their ratios;
#      the time to the end of each process follows, for comparison.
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

# Milliseconds from the start of a program to its first window shown, as the program reports it
# ("shown <microseconds since the epoch>", the same clock as the shell's), and to its end. The start is
# taken by the shell itself, without a wrapper process in the measured span.
run_ms() {
    local start=$EPOCHREALTIME
    "$@" >"$work/out.txt" 2>/dev/null
    local end=$EPOCHREALTIME
    local shown
    shown=$(awk '$1 == "shown" { print $2 }' "$work/out.txt")
    if [ -z "$shown" ]; then
        echo "$1 did not report its first window" >&2
        exit 1
    fi
    awk -v a="$start" -v s="$shown" -v b="$end" 'BEGIN { printf "%.2f %.2f\n", (s / 1e6 - a) * 1000, (b - a) * 1000 }'
}

# One warm-up each, so that neither pays for the first read of the libraries from disk.
build/bin/Velloc >/dev/null 2>&1
build/bench/barewindow >/dev/null 2>&1
i=0
while [ "$i" -lt "$rounds" ]; do
    run_ms build/bin/Velloc >>"$work/velloc-ms.txt"
    run_ms build/bench/barewindow >>"$work/bare-ms.txt"
    /usr/bin/time -f "%M" -a -o "$work/velloc-kib.txt" build/bin/Velloc >/dev/null 2>&1
    /usr/bin/time -f "%M" -a -o "$work/bare-kib.txt" build/bench/barewindow >/dev/null 2>&1
    i=$((i + 1))
done

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
vt=$(cut -d' ' -f1 "$work/velloc-ms.txt" | median)
bt=$(cut -d' ' -f1 "$work/bare-ms.txt" | median)
ve=$(cut -d' ' -f2 "$work/velloc-ms.txt" | median)
be=$(cut -d' ' -f2 "$work/bare-ms.txt" | median)
vm=$(median <"$work/velloc-kib.txt")
bm=$(median <"$work/bare-kib.txt")
echo "start to first window shown, median of $rounds (ms):  Velloc $vt   bare window $bt   ratio $(echo "$vt $bt" | awk '{ printf "%.2f", $1 / $2 }') (goal <= 1.5)"
echo "start to the end of the process (ms):            Velloc $ve   bare window $be   ratio $(echo "$ve $be" | awk '{ printf "%.2f", $1 / $2 }')"
echo "peak memory at the first window (MiB):      Velloc $(echo "$vm" | awk '{ printf "%.1f", $1 / 1024 }')   bare window $(echo "$bm" | awk '{ printf "%.1f", $1 / 1024 }')   above bare $(echo "$vm $bm" | awk '{ printf "%.1f", ($1 - $2) / 1024 }') (goal <= 10)"

unset HIDUSB_SIMULATION MOUSECONFIG_EXIT_AFTER_SHOWN
build/bin/bench-reportcost 2>/dev/null | grep '^reports'
