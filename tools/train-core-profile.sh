#!/bin/sh
# Runs a counting build of the calculation core (compiled with -fprofile-generate) on every
# sample work folder and on the two limit projects, so that the Release build of the core is
# compiled with the profile of real runs (cmake/tvl_core_profile.cmake). The counts go to
# PROFILE_DIR (named there by the build); what an earlier build counted is removed first, since
# its counts belong to other code.
# Usage: tools/train-core-profile.sh TRAIN_BIN_DIR PROFILE_DIR SAMPLES_DIR
set -eu
bin=$1 profile=$2 samples=$3
if [ ! -x "$bin/dimsolv-Q" ] || [ ! -x "$bin/tvl_make_bench_project" ]; then
    echo "train-core-profile: no counting core in $bin" >&2
    exit 1
fi
mkdir -p "$profile"
find "$profile" -name '*.gcda' -delete
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
runs=0
run() {
    # A run that stops with an error status still counts (the samples include refused input);
    # one that cannot start at all is a broken counting build.
    (cd "$1" && "$bin/dimsolv-Q" "$1/" TIRVELO.REZ "" >/dev/null 2>&1) || [ $? -lt 126 ] || {
        echo "train-core-profile: the counting core could not run in $1" >&2
        exit 1
    }
    runs=$((runs + 1))
}
for s in "$samples"/*/; do
    [ -f "$s/TIRVELO.TKR" ] || [ -f "$s/TIRVELO.TTR" ] || continue
    name=$(basename "$s")
    cp -R "$s" "$work/$name"
    chmod -R u+w "$work/$name"
    run "$work/$name"
done
for opt in 0 1; do
    "$bin/tvl_make_bench_project" "$work/limit_$opt" "$opt" >/dev/null
    run "$work/limit_$opt"
done
if ! find "$profile" -name '*.gcda' | grep -q .; then
    echo "train-core-profile: $runs runs left no counts in $profile" >&2
    exit 1
fi
echo "train-core-profile: $runs runs counted"
