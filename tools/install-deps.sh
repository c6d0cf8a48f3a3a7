#!/bin/sh
# Installs every Debian package that the build, the programs and the tests need.
# Idempotent: run it as root on a fresh machine, or again at any time.
set -eu

PACKAGES="
build-essential cmake ninja-build pkg-config git
python3
libgtest-dev libgmock-dev libbenchmark-dev
qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-qpa-plugins qt6-translations-l10n libgl-dev
libsimpleini-dev
libgraphviz-dev graphviz
libxlsxwriter-dev libquazip1-qt6-dev
libcurl4-openssl-dev
libxcb-ewmh-dev
liblemon-dev
shapelib
openscad
libreoffice-writer-nogui libreoffice-calc-nogui
poppler-utils
python3 openssl
clang-format
xvfb xauth openbox xdotool wmctrl x11-utils imagemagick locales
fonts-dejavu-core
adwaita-icon-theme
desktop-file-utils shared-mime-info libxml2-utils clang
"

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

if [ -n "$missing" ]; then
    SUDO=""
    if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get update
    # shellcheck disable=SC2086
    $SUDO apt-get install -y --no-install-recommends $missing
fi
