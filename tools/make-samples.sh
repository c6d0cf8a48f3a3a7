#!/bin/sh
# Writes the sample work folders of the calculation core into testdata/samples/ with the
# fixture writer (the main program's bytes), and the realistic samples also as project files
# of the main program into testdata/projects/ (shaft_1251.TVLq there is kept), and the samples of
# the File menu's sample commands as data/EXT/TIRVELO.ET*. The samples of commands 4 and 5 read a stage
# plan: as in the main program, it is the plan file of a command-3 run on the same tables, made
# here by the built core on a temporary copy of cmd3_plan (of stages_plan for the stage sample).
set -eu
cd "$(dirname "$0")/.."
cmake --build build --target tvl_make_samples dimsolv-Q >/dev/null
rm -rf testdata/samples
build/bin/tvl_make_samples testdata/samples testdata/projects data/EXT
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cp -R testdata/samples/cmd3_plan "$tmp/plan"
build/bin/dimsolv-Q "$tmp/plan/" TIRVELO.REZ "" >/dev/null
for s in cmd4_plan_calculation cmd5_stage_board; do
    cp "$tmp/plan/TIRVELO.PLN" "testdata/samples/$s/TIRVELO.PLN"
done
cp -R testdata/samples/stages_plan "$tmp/stages"
build/bin/dimsolv-Q "$tmp/stages/" TIRVELO.REZ "" >/dev/null
cp "$tmp/stages/TIRVELO.PLN" testdata/samples/stages_plan_calculation/TIRVELO.PLN
echo "samples written to testdata/samples/"
