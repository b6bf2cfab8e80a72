#!/bin/sh
# Installs what the build needs when it is missing (Debian). Extra package names may be passed.
need=""
for pkg in qtbase5-dev qtbase5-dev-tools qttools5-dev-tools libqt5xml5 cmake g++ make pkg-config libxcb1-dev libspng-dev qttranslations5-l10n "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || need="$need $pkg"
done
[ -z "$need" ] && exit 0
echo "Installing:$need"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -qq &&
    $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $need
