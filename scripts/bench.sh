#!/bin/bash
# Start-up and wire benchmark (not part of the tests).
#   1. Velloc and a bare Qt window of the same size and flags, in turns, offscreen, each timed by the same
#      probe (src/app/StartupProbe) from its start until its GUI thread first waits for input with nothing
#      pending: start to first frame, start to idle, the longest stall after the first frame and the peak
#      memory at idle. Medians of each, ratios to the bare window, and the load average of the machine.
#   2. The reports that one change of each kind costs against the demo's model-3 mouse.
# Usage: scripts/bench.sh [rounds]   (default 15)
# Its clock is bash's EPOCHREALTIME: started through sh, it starts itself again under bash.
[ -n "$BASH_VERSION" ] || exec bash "$0" "$@"
set -e
cd "$(dirname "$0")/.."
rounds="${1:-15}"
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
# frame in ms, the peak memory at idle in KiB. The program's probe prints "startup <first frame> <idle>
# <stall> <peak>" (microseconds since the epoch, the shell's clock); the start is taken by the shell
# itself, without a wrapper process in the measured span.
run_once() {
    local start=$EPOCHREALTIME
    "$@" >"$work/out.txt" 2>/dev/null
    if ! awk -v a="$start" '$1 == "startup" { found = 1
            printf "%.2f %.2f %.2f %d\n", ($2 / 1e6 - a) * 1000, ($3 / 1e6 - a) * 1000, $4 / 1000, $5 }
            END { exit !found }' "$work/out.txt"; then
        echo "$1 did not report its start" >&2
        exit 1
    fi
}

loadavg() { cut -d' ' -f1-3 /proc/loadavg; }
load_before=$(loadavg)
# One warm-up each, so that neither pays for the first read of the libraries from disk.
build/bin/Velloc >/dev/null 2>&1
build/bench/barewindow >/dev/null 2>&1
i=0
while [ "$i" -lt "$rounds" ]; do
    run_once build/bin/Velloc >>"$work/velloc.txt"
    run_once build/bench/barewindow >>"$work/bare.txt"
    i=$((i + 1))
done
load_after=$(loadavg)

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
column() { cut -d' ' -f"$1" "$2" | median; }
vf=$(column 1 "$work/velloc.txt")
bf=$(column 1 "$work/bare.txt")
vi=$(column 2 "$work/velloc.txt")
bi=$(column 2 "$work/bare.txt")
vs=$(column 3 "$work/velloc.txt")
bs=$(column 3 "$work/bare.txt")
vm=$(column 4 "$work/velloc.txt")
bm=$(column 4 "$work/bare.txt")
ratio() { echo "$1 $2" | awk '{ printf "%.2f", $1 / $2 }'; }
mib() { echo "$1" | awk '{ printf "%.1f", $1 / 1024 }'; }

echo "medians of $rounds interleaved rounds; load average (1, 5, 15 min) $load_before before, $load_after after"
printf '%-40s %10s %12s %8s  %s\n' "" "Velloc" "bare window" "ratio" "goal"
printf '%-40s %10s %12s %8s  %s\n' "start to first frame (ms)" "$vf" "$bf" "$(ratio "$vf" "$bf")" "<= 2.5 x bare"
printf '%-40s %10s %12s %8s  %s\n' "start to idle (ms)" "$vi" "$bi" "$(ratio "$vi" "$bf")" \
    "<= 5 x bare's first frame"
printf '%-40s %10s %12s %8s  %s\n' "longest stall after the first frame (ms)" "$vs" "$bs" "" "<= 20"
printf '%-40s %10s %12s %8s  %s\n' "peak memory at idle (MiB)" "$(mib "$vm")" "$(mib "$bm")" \
    "+$(echo "$vm $bm" | awk '{ printf "%.1f", ($1 - $2) / 1024 }')" "<= bare + 14"

unset HIDUSB_SIMULATION MOUSECONFIG_EXIT_AT_IDLE
build/bin/bench-reportcost 2>/dev/null | grep '^reports'
