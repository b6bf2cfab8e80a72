#!/bin/sh
# Runs one test program with a fresh home, data and config folder, removed afterwards.
sandbox=$(mktemp -d "${TMPDIR:-/tmp}/mousetest.XXXXXX") || exit 1
trap 'rm -rf "$sandbox"' EXIT
mkdir -p "$sandbox/home" "$sandbox/data" "$sandbox/config" "$sandbox/runtime"
chmod 700 "$sandbox/runtime"
unset HIDUSB_SIMULATION
HOME="$sandbox/home" XDG_DATA_HOME="$sandbox/data" XDG_CONFIG_HOME="$sandbox/config" \
    XDG_RUNTIME_DIR="$sandbox/runtime" QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" "$@"
