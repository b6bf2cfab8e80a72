#!/bin/sh
# Configures and builds into build/ (shared by run.sh and test.sh).
# BUILD_DIR picks another build folder; MOUSE_CMAKE_OPTIONS adds configure options (CI: -DMOUSE_WERROR=ON).
set -e
cd "$(dirname "$0")/.."
# shellcheck disable=SC2086 # the options are words
cmake -S . -B "${BUILD_DIR:-build}" -DCMAKE_BUILD_TYPE=RelWithDebInfo ${MOUSE_CMAKE_OPTIONS:-} >/dev/null
cmake --build "${BUILD_DIR:-build}" -j"$(nproc)"
