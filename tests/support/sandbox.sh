#!/bin/sh
# Runs one test program with a fresh home, data and config folder, removed afterwards.
sandbox=$(mktemp -d "${TMPDIR:-/tmp}/mousetest.XXXXXX") || exit 1
trap 'rm -rf "$sandbox"' EXIT
# The runtime folder holds the simulator's control socket, whose path may not pass 107 bytes: it gets a
# short path of its own, however long TMPDIR's is.
runtime=$(mktemp -d /tmp/mouserun.XXXXXX) || exit 1
trap 'rm -rf "$sandbox" "$runtime"' EXIT
mkdir -p "$sandbox/home" "$sandbox/data" "$sandbox/config"
chmod 700 "$runtime"
unset HIDUSB_SIMULATION
HOME="$sandbox/home" XDG_DATA_HOME="$sandbox/data" XDG_CONFIG_HOME="$sandbox/config" \
    XDG_RUNTIME_DIR="$runtime" QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" "$@"
