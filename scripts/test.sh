#!/bin/sh
# Builds the program and runs every test (in BUILD_DIR, default build/; see build.sh).
set -e
cd "$(dirname "$0")/.."
# The label-fit tests measure texts in the fonts the program is run with (run.sh installs the same).
sh scripts/deps.sh fonts-dejavu-core fonts-noto-cjk
sh scripts/check-layers.sh
sh scripts/build.sh
cd "${BUILD_DIR:-build}"
ctest --output-on-failure -j"${MOUSE_JOBS:-$(nproc)}"
