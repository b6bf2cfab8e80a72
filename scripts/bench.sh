#!/bin/bash
# Start-up and wire benchmark (not part of the tests).
#   1. Velloc and a bare Qt window of the same size and flags, in turns, offscreen, each timed by the same
#      probe (src/app/StartupProbe) from its start until its GUI thread first waits for input with nothing
#      pending: start to first frame, start to idle, the longest stall after the first frame and the peak
#      memory at idle. Medians of each, ratios to the bare window, and the load average of the machine.
#      The same with a press made at the first frame, delivered through the window as a real one is, on
#      an empty spot and on the first device tile: how long it waited to reach its widget. Then a click on
#      the first tile, which opens the mouse: the GUI-thread time of the per-device window's build and the
#      memory with the device open, against the bare window's at the same moment. A figure that misses
#      its goal is marked MISS.
#   2. The reports that one change of each kind costs against the demo's model-3 mouse.
# Usage: scripts/bench.sh [rounds] [open rounds]   (default 15 and 5)
# Its clock is bash's EPOCHREALTIME: started through sh, it starts itself again under bash.
[ -n "$BASH_VERSION" ] || exec bash "$0" "$@"
set -e
cd "$(dirname "$0")/.."
rounds="${1:-15}"
open_rounds="${2:-5}"
# Half of what building the per-device window took on the GUI thread when it was built in one block,
# its pages moved into their stacks afterwards: a median of 161 ms on the 8-core machine when it was
# otherwise idle, the load these figures are meant for, but 89 ms at load 3 (its clock runs faster then).
# For a loaded run, set it from a run at the same load (45 at load 3).
build_goal_ms="${MOUSEBENCH_BUILD_GOAL_MS:-80}"
sh scripts/deps.sh >/dev/null
sh scripts/build.sh >/dev/null
cmake --build build --target bench-reportcost >/dev/null
mkdir -p build/bench
g++ -O2 -g -fPIC -std=c++17 -Isrc scripts/bench/barewindow.cpp src/app/StartupProbe.cpp -o build/bench/barewindow \
    $(pkg-config --cflags --libs Qt5Widgets)

work=$(mktemp -d "${TMPDIR:-/tmp}/mousebench.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/data" "$work/config" "$work/runtime"
chmod 700 "$work/runtime"
export QT_QPA_PLATFORM=offscreen XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" \
    XDG_RUNTIME_DIR="$work/runtime" HIDUSB_SIMULATION=demo MOUSECONFIG_EXIT_AT_IDLE=1

export LC_ALL=C # a decimal point in EPOCHREALTIME

# One line per run: ms from the start to the first frame, ms to idle, the longest stall after the first
# frame in ms, the peak memory at idle in KiB, the delay of the press made at the first frame in ms (-1
# without one), the GUI-thread time spent building windows in ms. The program's probe prints "startup
# <first frame> <idle> <stall> <peak> <delay> <build>" (the first two in microseconds since the epoch,
# the shell's clock; the others in microseconds or KiB); the start is taken by the shell itself, without a
# wrapper process in the measured span. An open run prints "open <peak> <resident> <build>" instead,
# passed on as it is (KiB, KiB, ms).
run_once() {
    local start=$EPOCHREALTIME
    "$@" >"$work/out.txt" 2>/dev/null
    if ! awk -v a="$start" '$1 == "startup" { found = 1
            printf "%.2f %.2f %.2f %d %.2f %.2f\n", ($2 / 1e6 - a) * 1000, ($3 / 1e6 - a) * 1000, $4 / 1000, $5,
                $6 < 0 ? -1 : $6 / 1000, $7 / 1000 }
            $1 == "open" { found = 1; printf "%d %d %.2f\n", $2, $3, $4 / 1000 }
            END { exit !found }' "$work/out.txt"; then
        echo "$1 did not report its start" >&2
        exit 1
    fi
}

# Runs the program and the bare window once each with the given press (none, background, tile) or
# open time, appending to <name>.velloc.txt and <name>.bare.txt.
run_pair() {
    local name=$1
    export MOUSECONFIG_BENCH_PRESS=$2 MOUSECONFIG_BENCH_OPEN=$3
    run_once build/bin/Velloc >>"$work/$name.velloc.txt"
    run_once build/bench/barewindow >>"$work/$name.bare.txt"
    unset MOUSECONFIG_BENCH_PRESS MOUSECONFIG_BENCH_OPEN
}

loadavg() { cut -d' ' -f1-3 /proc/loadavg; }
load_before=$(loadavg)
# One warm-up each, so that neither pays for the first read of the libraries from disk.
build/bin/Velloc >/dev/null 2>&1
build/bench/barewindow >/dev/null 2>&1
i=0
while [ "$i" -lt "$rounds" ]; do
    run_pair start "" ""
    run_pair background background ""
    run_pair tile tile ""
    i=$((i + 1))
done
# A click on the first tile opens the demo's 8K receiver with its model-3 mouse; memory is read once the
# wait dialog (2.5 s) has long closed.
i=0
while [ "$i" -lt "$open_rounds" ]; do
    run_pair open "" 6000
    i=$((i + 1))
done
load_after=$(loadavg)

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
column() { cut -d' ' -f"$2" "$work/$1.txt" | median; }
ratio() { echo "$1 $2" | awk '{ printf "%.2f", $1 / $2 }'; }
mib() { echo "$1" | awk '{ printf "%.1f", $1 / 1024 }'; }
plus_mib() { echo "$1 $2" | awk '{ printf "+%.1f", ($1 - $2) / 1024 }'; }
# ok or MISS: whether value <= limit.
mark() { echo "$1 $2" | awk '{ print ($1 <= $2) ? "ok" : "MISS" }'; }

vf=$(column start.velloc 1)
bf=$(column start.bare 1)
vi=$(column start.velloc 2)
bi=$(column start.bare 2)
vs=$(column start.velloc 3)
bs=$(column start.bare 3)
vm=$(column start.velloc 4)
bm=$(column start.bare 4)
vbd=$(column background.velloc 5)
bbd=$(column background.bare 5)
vbs=$(column background.velloc 3)
vtd=$(column tile.velloc 5)
btd=$(column tile.bare 5)
vts=$(column tile.velloc 3)
vom=$(column open.velloc 1)
bom=$(column open.bare 1)
vor=$(column open.velloc 2)
bor=$(column open.bare 2)
vob=$(column open.velloc 3)

row() { printf '%-44s %10s %12s %8s  %-26s %s\n' "$@"; }
echo "medians of $rounds interleaved rounds ($open_rounds for the open device); load average (1, 5, 15 min)" \
    "$load_before before, $load_after after"
row "" "Velloc" "bare window" "ratio" "goal" ""
row "start to first frame (ms)" "$vf" "$bf" "$(ratio "$vf" "$bf")" "<= 2.5 x bare" \
    "$(mark "$(ratio "$vf" "$bf")" 2.5)"
row "start to idle (ms)" "$vi" "$bi" "$(ratio "$vi" "$bf")" "<= 5 x bare's first frame" \
    "$(mark "$(ratio "$vi" "$bf")" 5)"
row "longest stall after the first frame (ms)" "$vs" "$bs" "" "<= 20" "$(mark "$vs" 20)"
row "peak memory at idle (MiB)" "$(mib "$vm")" "$(mib "$bm")" "$(plus_mib "$vm" "$bm")" "<= bare + 14" \
    "$(mark "$(echo "$vm $bm" | awk '{ print ($1 - $2) / 1024 }')" 14)"
row "first press on the background: delay (ms)" "$vbd" "$bbd" "" "<= 20" "$(mark "$vbd" 20)"
row "  longest stall after the first frame (ms)" "$vbs" "" "" "<= 20" "$(mark "$vbs" 20)"
row "first press on a tile: delay (ms)" "$vtd" "$btd" "" "<= 20" "$(mark "$vtd" 20)"
row "  longest stall after the first frame (ms)" "$vts" "" "" "<= 20" "$(mark "$vts" 20)"
row "device open: GUI time of the build (ms)" "$vob" "" "" "<= $build_goal_ms" \
    "$(mark "$vob" "$build_goal_ms")"
row "device open: peak memory (MiB)" "$(mib "$vom")" "$(mib "$bom")" "$(plus_mib "$vom" "$bom")" "<= bare + 20" \
    "$(mark "$(echo "$vom $bom" | awk '{ print ($1 - $2) / 1024 }')" 20)"
row "device open: resident memory (MiB)" "$(mib "$vor")" "$(mib "$bor")" "$(plus_mib "$vor" "$bor")" "" ""

unset HIDUSB_SIMULATION MOUSECONFIG_EXIT_AT_IDLE
build/bin/bench-reportcost 2>/dev/null | grep '^reports'
