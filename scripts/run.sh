#!/bin/sh
# Builds and starts the program with the simulated demo devices.
#   scripts/run.sh            starts Velloc ("Arvenna")
#   scripts/run.sh Morvane    starts Morvane ("Morvane Gaming Mouse")
set -e
cd "$(dirname "$0")/.."
sh scripts/deps.sh fonts-dejavu-core fonts-noto-cjk
sh scripts/build.sh
exe=${1:-Velloc}
case "$exe" in Velloc|Morvane) ;; *) echo "usage: $0 [Velloc|Morvane]" >&2; exit 2 ;; esac
HIDUSB_SIMULATION=${HIDUSB_SIMULATION:-demo} exec "build/bin/$exe"
