#!/usr/bin/env bash
# The time from a drop on the real bar to the linked-launch dialog's window being mapped, on a fresh
# Xvfb with openbox: DROPS drops, the median, the fastest and the slowest, and the first showing.
#   bench/drop_to_dialog.sh [BUILD_DIR] [DROPS]
set -euo pipefail
build="${1:-build}"
drops="${2:-30}"
work=$(mktemp -d)
source "$(dirname "$0")/../tools/x_session.sh"
trap 'x_session_stop; rm -rf "$work"' EXIT
x_session_start "$work"

# A copy of its own, so that its settings file and the dropped file land in the scratch folder.
mkdir -p "$work/config" "$work/runtime"
chmod 700 "$work/runtime"
cp "$build/bench/drop_figures" "$work/drop_figures"
HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" \
    LANG=C.UTF-8 QT_QPA_PLATFORM=xcb ZARVO_CODEPAGE=65001 "$work/drop_figures" "$drops"
