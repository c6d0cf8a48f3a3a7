#!/bin/sh
# Takes the screenshots of the graph viewer and the message dialog under Xvfb.
# Usage: auxprograms/tests/screenshots.sh BUILD_DIR OUT_DIR
set -eu
build=${1:-build}
out=${2:-screenshots}
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1400x900x24" "$build/tests/auxprograms_screenshots" "$out"
