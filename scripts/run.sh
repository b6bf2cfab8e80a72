#!/bin/sh
# Builds and starts the program with the simulated demo devices.
#   scripts/run.sh            starts Velloc ("Arvenna")
#   scripts/run.sh Morvane    starts Morvane ("Morvane Gaming Mouse")
set -e
cd "$(dirname "$0")/.."
sh scripts/deps.sh fonts-dejavu-core fonts-noto-cjk
exe=${1:-Velloc}
case "$exe" in Velloc|Morvane) ;; *) echo "usage: $0 [Velloc|Morvane]" >&2; exit 2 ;; esac
# Only what the run needs: the program, its program folder and the simulator's control client.
sh scripts/build.sh "$exe" mousesim-ctl
HIDUSB_SIMULATION=${HIDUSB_SIMULATION:-demo} exec "build/bin/$exe"
