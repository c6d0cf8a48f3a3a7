#!/bin/sh
# Installs what is needed, builds, and starts the main job: the calculation core on a copy of
# the sample work folder (the source tree is never written to).
set -eu
cd "$(dirname "$0")/.."
./tools/install-deps.sh
./tools/build.sh
rm -rf build/run && mkdir -p build/run && cp -R testdata/samples/shaft build/run/sample
status=0
build/bin/dimsolv-Q "$PWD/build/run/sample/" TIRVELO.REZ "" || status=$?
echo "dimsolv-Q finished with exit status $status; results in build/run/sample/"
exit $status
