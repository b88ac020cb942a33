#!/usr/bin/env bash
# Start-up time, memory at rest and wake-ups at rest of the bar beside a bare Qt window, each on a
# fresh Xvfb with openbox, RUNS times; prints every run and the medians.
#   bench/startup.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build="${1:-build}"
runs="${2:-10}"
figures="$build/bench/process_figures"
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT

display=":$((90 + RANDOM % 100))"
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
sleep 1
DISPLAY="$display" openbox >/dev/null 2>&1 &
sleep 1

# The bar runs from a copy of its own, so no settings file lands in the build tree.
cp "$build/src/zarvowin" "$work/zarvowin"

measure() { # name label where command...
    local name="$1" label="$2" where="$3"
    shift 3
    for _ in $(seq "$runs"); do
        DISPLAY="$display" HOME="$work" XDG_CONFIG_HOME="$work/config" "$figures" "$name" 3 $where -- "$@"
    done | tee "$work/$label.txt" | sed "s/^/$label /"
    local summary="$label median:"
    for key in start_ms rss_kb private_dirty_kb private_clean_kb wakeups; do
        summary+=" $key=$(tr ' ' '\n' <"$work/$label.txt" | sed -n "s/^$key=//p" | sort -n |
            awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }')"
    done
    echo "$summary"
}

# The bare window counts once mapped; the bar once its first activation has put it in the corner.
measure "Bare Qt window" bare --anywhere "$build/bench/bare_qt_window"
measure "Zarvo for Win" zarvowin "" "$work/zarvowin"
