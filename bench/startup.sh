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

measure() { # name label command...
    local name="$1" label="$2"
    shift 2
    for _ in $(seq "$runs"); do
        DISPLAY="$display" HOME="$work" XDG_CONFIG_HOME="$work/config" "$figures" "$name" 3 -- "$@"
    done | tee "$work/$label.txt" | sed "s/^/$label /"
    awk -v label="$label" '{
        for (i = 1; i <= NF; i++) { split($i, kv, "="); v[kv[1]][NR] = kv[2] }
    } END {
        printf "%s median:", label
        for (k in v) { n = asort(v[k], s); printf " %s=%s", k, (n % 2 ? s[(n + 1) / 2] : (s[n / 2] + s[n / 2 + 1]) / 2) }
        printf "\n"
    }' "$work/$label.txt"
}

measure "Bare Qt window" bare "$build/bench/bare_qt_window"
measure "Zarvo for Win" zarvowin "$work/zarvowin"
