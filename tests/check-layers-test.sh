#!/bin/sh
# The layer check passes on the sources and fails, naming the line, on each planted include that breaks
# a rule: against the direction, from one page into another, a page into a window that does not host
# it, and the same through a form's promoted widget.
set -u
script="$1/scripts/check-layers.sh"
src="$1/src"
sh "$script" "$src" || { echo "FAIL: the sources break the layer rule"; exit 1; }
tmp=$(mktemp -d "${TMPDIR:-/tmp}/layers.XXXXXX") || exit 1
trap 'rm -rf "$tmp"' EXIT

# plant <file> <line to append> <what the report must name> <case>: the check must refuse the copy
# with that line and name it; the copy is made fresh for each case.
plant() {
    rm -rf "$tmp/src"
    cp -r "$src" "$tmp/src"
    printf '%s\n' "$2" >>"$tmp/src/$1"
    out=$(sh "$script" "$tmp/src" 2>&1) && { echo "FAIL: $4 passed"; exit 1; }
    echo "$out" | grep -q "$3" || { echo "FAIL: $4: the report does not name the line: $out"; exit 1; }
}
plant device/Worker.cpp '#include "pages/button/Buttoninterface.h"' \
    'device/Worker.cpp:.*pages/button/Buttoninterface.h' 'a device -> pages include'
plant platform/Planted.h '#include "device/Worker.h"' 'platform/Planted.h:.*device/Worker.h' \
    'a platform -> device include'
plant pages/sensor/Sensor.cpp '#include "pages/button/Buttoninterface.h"' \
    'one page into another.*pages/sensor/Sensor.cpp:.*pages/button/Buttoninterface.h' 'a page -> page include'
plant pages/macro/Macro.cpp '#include "windows/DialogChange.h"' \
    'pages/macro/Macro.cpp:.*windows/DialogChange.h' 'a page -> windows include'
plant widgets/Match.cpp '#include "pages/settings/FormSetting.h"' \
    'widgets/Match.cpp:.*pages/settings/FormSetting.h' 'a widgets -> pages include'
plant windows/DialogMain.cpp '#include "pages/settings/FormSetting.h"' \
    'does not host it.*windows/DialogMain.cpp:.*pages/settings/FormSetting.h' \
    'a windows -> pages include outside the hosting window'

# A form names its promoted widgets' headers for the class of its name.
rm -rf "$tmp/src"
cp -r "$src" "$tmp/src"
sed -i 's%<header>widgets/StopCloseTime.h</header>%<header>pages/sensor/StopCloseTimeB.h</header>%' \
    "$tmp/src/forms/LampLight.ui"
out=$(sh "$script" "$tmp/src" 2>&1) && { echo "FAIL: a page -> page header in a form passed"; exit 1; }
echo "$out" | grep -q 'forms/LampLight.ui:[0-9]* (form of pages/lighting/LampLight.cpp): pages/sensor/StopCloseTimeB.h' ||
    { echo "FAIL: the report does not name the form line: $out"; exit 1; }

# The hosting window may include another page it hosts.
rm -rf "$tmp/src"
cp -r "$src" "$tmp/src"
printf '#include "pages/lighting/LampLight.h"\n' >>"$tmp/src/windows/Dialog.cpp"
sh "$script" "$tmp/src" || { echo "FAIL: the hosting window may not include a page"; exit 1; }
echo "PASS"
