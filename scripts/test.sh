#!/bin/sh
# Builds the program and runs every test.
set -e
cd "$(dirname "$0")/.."
# The label-fit tests measure texts in the fonts the program is run with (run.sh installs the same).
sh scripts/deps.sh fonts-dejavu-core fonts-noto-cjk
sh scripts/check-layers.sh
sh scripts/build.sh
cd build
ctest --output-on-failure -j"$(nproc)"
