#!/usr/bin/env bash
# The time from a drop on the real bar to the linked-launch dialog's window being mapped, on a fresh
# Xvfb with openbox: DROPS drops, the median, the fastest and the slowest, and the first showing.
#   bench/drop_to_dialog.sh [BUILD_DIR] [DROPS]
set -euo pipefail
build="${1:-build}"
drops="${2:-30}"
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT

# -displayfd: the server picks a free display and writes its number once it takes connections.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
display=":$(head -n1 "$work/display")"
DISPLAY="$display" openbox >/dev/null 2>&1 &
for _ in $(seq 100); do
    DISPLAY="$display" xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.1
done

# A copy of its own, so that its settings file and the dropped file land in the scratch folder.
mkdir -p "$work/config" "$work/runtime"
chmod 700 "$work/runtime"
cp "$build/bench/drop_figures" "$work/drop_figures"
DISPLAY="$display" HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" \
    LANG=C.UTF-8 QT_QPA_PLATFORM=xcb ZARVO_CODEPAGE=65001 "$work/drop_figures" "$drops"
