#!/bin/sh
# Regenerates the firmware images shipped in data/bin from the names and ids in
# data/usersetting/Config.ini. Uses build/bin/fwimage (or $FWIMAGE), building it when missing.
set -eu

root=$(cd "$(dirname "$0")/../.." && pwd)
config="$root/data/usersetting/Config.ini"
out="$root/data/bin"
tool=${FWIMAGE:-$root/build/bin/fwimage}

if [ ! -x "$tool" ]; then
    cmake -S "$root" -B "$root/build" >/dev/null
    cmake --build "$root/build" --target fwimage
    tool="$root/build/bin/fwimage"
fi

mkdir -p "$out"
# Only this script's own files are replaced, so a changed version leaves no stale image behind.
rm -f "$out"/M[0-9]_mouse_v*.bin "$out"/M[0-9]_rx[0-9]k_v*.bin

# Minor versions use digits only: the version text shows the minor byte in hexadecimal.
make_image() { # model, target, version, file tag
    "$tool" --config "$config" --model "$1" --target "$2" --version "$3" --out "$out/M$1_$4_v$3.bin"
}

for model in 1 2 3; do
    case $model in
    1) mouse=1.06 ;;
    2) mouse=1.03 ;;
    3) mouse=1.08 ;;
    esac
    make_image "$model" mouse "$mouse" mouse
    make_image "$model" 1k 1.02 rx1k
    make_image "$model" 2k 1.03 rx2k
    make_image "$model" 4k 1.04 rx4k
    make_image "$model" 8k 1.05 rx8k
done
ls -l "$out"
