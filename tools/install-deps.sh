#!/bin/sh
# Installs every Debian package that the build, the programs and the tests need, and generates the
# locales the tests run in. Idempotent: run it as root on a fresh machine, or again at any time.
# Another package run holding the package lock is waited for (up to TVL_APT_LOCK_WAIT seconds,
# 600 unless set); a package another run left unpacked or half-configured is configured, not
# counted as missing.
set -eu

PACKAGES="
build-essential cmake ninja-build pkg-config git
python3
ccache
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
openssl
clang-format
xvfb xauth openbox xdotool wmctrl x11-utils imagemagick locales
fonts-dejavu-core
fonts-noto-mono fonts-urw-base35
adwaita-icon-theme
desktop-file-utils shared-mime-info xdg-utils libfile-mimeinfo-perl libxml2-utils clang
"

# The locales the tests run in (the decimal comma, the desktop tests' language).
LOCALES="ru_RU.UTF-8 de_DE.UTF-8"

LOCK_WAIT="${TVL_APT_LOCK_WAIT:-600}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive

# The state dpkg gives a package: "installed", "not-installed", "unpacked", "half-configured", ...
state() {
    dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null || echo not-installed
}

# Runs a package command again while another run holds a lock it needs (dpkg itself does not wait,
# nor does apt-get update for the package lists): up to LOCK_WAIT seconds, then its own error.
with_lock_wait() {
    waited=0
    while :; do
        out=$("$@" 2>&1) && { printf '%s\n' "$out"; return 0; }
        status=$?
        case "$out" in
        *"lock"*"held by"* | *"Could not get lock"* | *"locked by another process"* | *"Unable to lock"*)
            if [ "$waited" -ge "$LOCK_WAIT" ]; then
                printf '%s\n' "$out" >&2
                return "$status"
            fi
            [ "$waited" -eq 0 ] && echo "Waiting for another package run to finish: $*" >&2
            sleep 5
            waited=$((waited + 5))
            ;;
        *)
            printf '%s\n' "$out" >&2
            return "$status"
            ;;
        esac
    done
}

# A package left unpacked or half-configured (an interrupted run, or one still going) is finished
# first: apt-get refuses to install anything while dpkg was interrupted.
pending=""
for p in $(dpkg-query -W -f='${db:Status-Status} ${Package}\n' 2>/dev/null |
    awk '$1 != "installed" && $1 != "not-installed" && $1 != "config-files" { print $2 }'); do
    pending="$pending $p"
done
if [ -n "$pending" ]; then
    echo "Configuring packages another run left unfinished:$pending"
    with_lock_wait $SUDO dpkg --configure -a
fi

missing=""
for p in $PACKAGES; do
    case "$(state "$p")" in
    installed) ;;
    *) missing="$missing $p" ;;
    esac
done

if [ -n "$missing" ]; then
    with_lock_wait $SUDO apt-get -o DPkg::Lock::Timeout="$LOCK_WAIT" update
    # shellcheck disable=SC2086
    $SUDO apt-get -o DPkg::Lock::Timeout="$LOCK_WAIT" install -y --no-install-recommends $missing
fi

# The locales: enabled in /etc/locale.gen and generated when `locale -a` lacks one.
wanted=""
for l in $LOCALES; do
    short=$(echo "$l" | sed 's/\.UTF-8$/.utf8/')
    if ! locale -a 2>/dev/null | grep -qx "$short"; then wanted="$wanted $l"; fi
done
if [ -n "$wanted" ]; then
    for l in $wanted; do
        if grep -q "^# *$l UTF-8" /etc/locale.gen; then
            $SUDO sed -i "s/^# *$l UTF-8/$l UTF-8/" /etc/locale.gen
        elif ! grep -q "^$l UTF-8" /etc/locale.gen; then
            echo "$l UTF-8" | $SUDO tee -a /etc/locale.gen >/dev/null
        fi
    done
    $SUDO locale-gen
fi
