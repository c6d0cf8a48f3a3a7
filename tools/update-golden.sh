#!/bin/sh
# Regenerates the golden outputs of the calculation core (testdata/golden/): builds dimsolv-Q and
# the limit-project generator in build/, runs the core on every shipped sample work folder and on
# the two limit projects, and writes every file each run writes (the date and calculation-time
# lines normalised, tools/tests/sample_runs.py). `git diff --stat testdata/golden` then shows
# which outputs a change moved, `git diff testdata/golden` how (the files are CP866 text:
# `git -c core.quotepath=off diff --text testdata/golden | iconv -f CP866 -t UTF-8`).
# Usage: tools/update-golden.sh [NAME...]   (NAME: a sample folder, limit_plain, limit_optimised)
set -eu
cd "$(dirname "$0")/.."
cmake --build build --target dimsolv-Q tvl_make_bench_project ext_data >/dev/null
exec python3 tools/tests/golden_outputs.py --update build/bin "$@"
