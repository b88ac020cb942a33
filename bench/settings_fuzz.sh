#!/bin/bash
# A long campaign of the settings parser's and the code page routines' fuzz targets (CI runs each for
# 30 seconds only). The fuzz preset's sanitizers with optimisation on: the parser's target runs about
# six times faster than in the preset's debug build. Each target gets JOBS workers of RUNS runs each;
# corpora stay in build-fuzz-release/corpus for the next campaign.
# Usage: bench/settings_fuzz.sh [RUNS_PER_JOB (5000000)] [JOBS (2)]
set -euo pipefail

runs="${1:-5000000}"
jobs="${2:-2}"
build=build-fuzz-release
cmake --preset fuzz -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target fuzz_profile fuzz_codepage

status=0
for target in fuzz_profile fuzz_codepage; do
    corpus="$build/corpus/$target"
    logs="$build/logs/$target"
    mkdir -p "$corpus" "$logs"
    (cd "$logs" && "../../fuzz/$target" -jobs="$jobs" -workers="$jobs" -runs="$runs" -rss_limit_mb=2048 \
        -timeout=10 "../../corpus/$target" "../../../fuzz/seeds/$target" >campaign.log 2>&1) || status=1
    total=0
    for log in "$logs"/fuzz-*.log; do
        done_runs=$(grep -o '^Done [0-9]* runs' "$log" | grep -o '[0-9]*' || echo 0)
        total=$((total + done_runs))
    done
    crashes=$(ls "$logs" | grep -c '^crash-\|^leak-\|^timeout-\|^oom-' || true)
    echo "$target: $total executions, $crashes crash(es)"
done
exit "$status"
