#!/bin/sh
# Configures and builds into build/ (shared by run.sh and test.sh).
#   sh scripts/build.sh                     everything: the programs, the tools and every test program
#   sh scripts/build.sh Velloc mousesim-ctl only these targets (and what they need)
# BUILD_DIR picks another build folder; MOUSE_CMAKE_OPTIONS adds configure options (CI: -DMOUSE_WERROR=ON);
# MOUSE_JOBS sets the number of parallel build jobs (default: every core).
set -e
cd "$(dirname "$0")/.."
# shellcheck disable=SC2086 # the options are words
cmake -S . -B "${BUILD_DIR:-build}" -DCMAKE_BUILD_TYPE=RelWithDebInfo ${MOUSE_CMAKE_OPTIONS:-} >/dev/null
targets=""
for target in "$@"; do
    targets="$targets --target $target"
done
# shellcheck disable=SC2086 # the targets are words
cmake --build "${BUILD_DIR:-build}" -j"${MOUSE_JOBS:-$(nproc)}" $targets
