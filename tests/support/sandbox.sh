#!/bin/sh
# Runs one test program with a fresh home, data and config folder, removed afterwards.
sandbox=$(mktemp -d "${TMPDIR:-/tmp}/mousetest.XXXXXX") || exit 1
# A socket's path has room for 107 bytes: the runtime folder is short, as a session's own is
# (/run/user/<uid>), wherever TMPDIR points.
runtime=$(mktemp -d /tmp/mrt.XXXXXX) || exit 1
trap 'rm -rf "$sandbox" "$runtime"' EXIT
mkdir -p "$sandbox/home" "$sandbox/data" "$sandbox/config"
chmod 700 "$runtime"
unset HIDUSB_SIMULATION
HOME="$sandbox/home" XDG_DATA_HOME="$sandbox/data" XDG_CONFIG_HOME="$sandbox/config" \
    XDG_RUNTIME_DIR="$runtime" QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" "$@"
