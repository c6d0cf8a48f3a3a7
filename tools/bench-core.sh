#!/bin/sh
# Whole-process benchmark of the calculation core (not part of the test run).
#
# Builds the core alone in Release (no tests, no bounds-checked containers) into build-bench/,
# writes two work folders at the limits of the core (tools/fixtures/make_bench_project.cpp:
# about 400 technological dimensions and 300 allowances in each of two directions, 99 and 98
# drawing dimensions; the second with the optimisation of the bases), runs dimsolv-Q on each
# RUNS times pinned to one core and prints the wall times and, when perf is there, the share of
# each pipeline step and the routines that take the time.
# Usage: tools/bench-core.sh [RUNS]   (default 20)
set -eu
cd "$(dirname "$0")/.."
runs=${1:-20}
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTVL_TESTS=OFF -DTVL_GUI=OFF \
    -DTVL_ASSERTIONS=OFF >/dev/null
cmake --build build-bench -j8 --target dimsolv-Q tvl_make_bench_project ext_data >/dev/null
core="$PWD/build-bench/bin/dimsolv-Q"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pin=""
command -v taskset >/dev/null 2>&1 && pin="taskset -c 0"

for variant in plain optimised; do
    folder="$work/$variant"
    opt=0
    [ "$variant" = optimised ] && opt=1
    build-bench/bin/tvl_make_bench_project "$folder" "$opt"
    cp -R "$folder" "$folder.orig"
    echo "== $variant: $(wc -l <"$folder/TIRVELO.TKR") drawing lines, $(wc -l <"$folder/TIRVELO.TTR") technology lines"
    python3 - "$core" "$folder" "$runs" "$pin" <<'EOF'
import shutil, statistics, subprocess, sys, time
core, folder, runs, pin = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4].split()
times = []
for _ in range(runs):
    shutil.rmtree(folder)
    shutil.copytree(folder + ".orig", folder)
    t = time.perf_counter()
    status = subprocess.run(pin + [core, folder + "/", "TIRVELO.REZ", ""]).returncode
    times.append(time.perf_counter() - t)
    if status != 0:
        sys.exit(f"dimsolv-Q ended with status {status}")
print(f"   {runs} runs: min {min(times)*1000:.0f} ms, median {statistics.median(times)*1000:.0f} ms, "
      f"max {max(times)*1000:.0f} ms")
EOF
    if command -v perf >/dev/null 2>&1; then
        rm -rf "$folder" && cp -R "$folder.orig" "$folder"
        if perf record -q --call-graph dwarf -F 2000 -o "$work/perf.data" $pin "$core" "$folder/" TIRVELO.REZ "" \
            >/dev/null 2>&1; then
            echo "   share of the run per pipeline step (perf, with the routines each step calls):"
            perf report -q -i "$work/perf.data" --children --sort symbol -g none 2>/dev/null |
                sed 's/  *-  *-  *$//; s/ *$//' |
                grep -E '\] core::(ekvobienread|ekvotkr|ekvottr|optgk|sortth|grafco|edmond|koorddet|prchem|drchema|prcepi|loadtmr|prdop|normend|cntrlcalc_dim_and_bien_kk|printrez|generatemachiningset|notcontourgenerate_ctr_no_coord|writenotcontoursurfstofile|makeallcontoursondetail|makealltechnologicalcontours|postreadttpafterplanmake_andloadarrttrstrings|rewritedimfile_at_end|prereadtkrfordirdefined|prereadttrfortmargenerate)(\(|$)' |
                sed -E 's/^ *([0-9.]+%) +[0-9.]+% +\[\.\] +/   \1  /'
            echo "   routines that take the time (perf, self time):"
            perf report -q -i "$work/perf.data" --no-children --sort symbol -g none 2>/dev/null | head -10 |
                sed 's/  *-  *-  *$//; s/ *$//' | sed -E 's/^ *([0-9.]+%) +\[\.\] +/   \1  /'
        fi
    fi
done
