#!/bin/sh
# Installs what is needed, builds, and starts the main job. On a desktop (a display is set) that
# is the main program Tirvelo-Q with a copy of the sample project; without a display it is the
# calculation core on a copy of the sample work folder. The source tree is never written to.
set -eu
cd "$(dirname "$0")/.."
./tools/install-deps.sh
./tools/build.sh
rm -rf build/run && mkdir -p build/run
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    cp testdata/projects/shaft_1251.TVLq build/run/shaft.TVLq
    chmod u+w build/run/shaft.TVLq
    exec build/bin/Tirvelo-Q "$PWD/build/run/shaft.TVLq"
fi
cp -R testdata/samples/shaft build/run/sample
# Writable whatever the checkout's modes: the core writes its results beside its inputs.
chmod -R u+w build/run/sample
status=0
build/bin/dimsolv-Q "$PWD/build/run/sample/" TIRVELO.REZ "" || status=$?
echo "dimsolv-Q finished with exit status $status; results in build/run/sample/"
exit $status
