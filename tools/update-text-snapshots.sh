#!/bin/sh
# Writes the snapshots of the windows' texts (tests/texts/snapshots/) anew from the program built in
# build/ (or the build tree given), then shows what changed against the committed ones: a text
# changed on purpose is committed with its snapshot's diff. Builds the test program first.
set -eu
cd "$(dirname "$0")/.."
tree=${1:-build}
cmake --build "$tree" --target tvl_window_texts_tests
TVL_UPDATE_SNAPSHOTS=1 ctest --test-dir "$tree" -L texts --output-on-failure
git --no-pager diff --stat -- tests/texts/snapshots
git --no-pager diff -- tests/texts/snapshots
