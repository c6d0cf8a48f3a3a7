#!/bin/sh
# Runs two builds of the calculation core on the same inputs and compares every file they write:
# every sample work folder of testdata/samples, the generated benchmark projects (faces 10, 50
# and 100, without and with the optimisation of the bases) and the work folders of the core's
# limit tests (tvl_make_limit_project beside MAKE_BENCH_PROJECT, when it is built). Lines holding
# the run's date or time and the calculation time are left out of the comparison. Prints one line
# per input and exits 1 when any output differs.
# Usage: tools/compare-core.sh BEFORE/dimsolv-Q AFTER/dimsolv-Q MAKE_BENCH_PROJECT
# (MAKE_BENCH_PROJECT is the tvl_make_bench_project program of either build; relative paths are
# taken from the current folder.)
set -eu
absolute() { case $1 in /*) echo "$1" ;; *) echo "$PWD/$1" ;; esac; }
before=$(absolute "$1") after=$(absolute "$2") make=$(absolute "$3")
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/in"
for s in testdata/samples/*/; do
    [ -f "$s/TIRVELO.TKR" ] || [ -f "$s/TIRVELO.TTR" ] || continue
    cp -R "$s" "$work/in/$(basename "$s")"
done
for faces in 10 50 100; do
    for opt in 0 1; do
        "$make" "$work/in/bench_${faces}_$opt" "$opt" "$faces"
    done
done
# The limit tests' shafts: faces, diameters, passes (at and above the limits of the core).
limit="$(dirname "$make")/tvl_make_limit_project"
if [ -x "$limit" ]; then
    for shape in "100 10 1" "10 100 1" "101 10 1" "99 5 3" "100 5 3" "10 2 30"; do
        # shellcheck disable=SC2086
        "$limit" "$work/in/limits_$(echo $shape | tr ' ' _)" $shape
    done
else
    echo "(no $limit: the limit tests' work folders are left out)"
fi
status=0
for input in "$work"/in/*/; do
    name=$(basename "$input")
    for side in before after; do
        rm -rf "$work/$side"
        cp -R "$input" "$work/$side"
        chmod -R u+w "$work/$side"
        core=$before
        [ "$side" = after ] && core=$after
        (cd "$work/$side" && "$core" "$work/$side/" TIRVELO.REZ "" >stdout.txt 2>&1; echo "exit $?" >>stdout.txt) || true
    done
    # The calculation time line of the error file: "ремя" (of "Время") in code page 866.
    if LC_ALL=C diff -r -q -I '[0-9][0-9]:[0-9][0-9]:[0-9][0-9]' -I '[0-9][0-9]\.[0-9][0-9]\.[0-9][0-9][0-9][0-9]' \
        -I "$(printf '\340\245\254\357')" \
        "$work/before" "$work/after" >"$work/diff.txt" 2>&1; then
        echo "same      $name ($(ls "$work/after" | wc -l) files)"
    else
        echo "DIFFERENT $name"
        sed 's/^/    /' "$work/diff.txt"
        status=1
    fi
done
exit $status
