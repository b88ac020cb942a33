#!/usr/bin/env bash
# Makes the pictures in docs/ from the built program, on an X server of its own (Xvfb with openbox):
#   docs/bar.png    the bar at its default place, the screen's top-left corner
#   docs/menu.png   the bar's menu, opened by the settings button (right-aligned at the bar)
#   docs/about.png  the version dialog, chosen in that menu with the keyboard
#   docs/entry.png  the entry settings dialog of launcher button 1, from the same menu
#   docs/general.png the general settings dialog, from the same menu
# Usage: tools/screenshots.sh [path/to/zarvowin]   (default: build/src/zarvowin)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
exe=${1:-"$root/build/src/zarvowin"}
for tool in Xvfb openbox xdotool xwininfo xprop import convert; do
    command -v "$tool" >/dev/null || { echo "screenshots: $tool is not installed" >&2; exit 1; }
done
[[ -x "$exe" ]] || { echo "screenshots: no program at $exe (build it first)" >&2; exit 1; }

work=$(mktemp -d)
pids=()
cleanup() {
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# A copy of the program in a folder of its own, so its settings file (if any) lands there.
mkdir -p "$work/home" "$work/config" "$work/runtime"
chmod 700 "$work/runtime"
cp "$exe" "$work/zarvowin"

# waits up to 10 s for a command to succeed
wait_for() {
    for _ in $(seq 100); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done
    echo "screenshots: timed out waiting for: $*" >&2
    return 1
}

# The server picks a free display and writes its number to descriptor 3.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -br 3>"$work/display" 2>/dev/null &
pids+=($!)
wait_for test -s "$work/display"
export DISPLAY=":$(head -n1 "$work/display")"
openbox >/dev/null 2>&1 &
pids+=($!)
wait_for sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'

env -u QT_QPA_PLATFORM HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" \
    "$work/zarvowin" >/dev/null 2>&1 &
pids+=($!)
bar=$(timeout 10 xdotool search --sync --name '^Zarvo for Win$' | head -n1)
corner() { xwininfo -id "$bar" | grep -q 'Absolute upper-left X:  0' && xwininfo -id "$bar" | grep -q 'Absolute upper-left Y:  0'; }
wait_for corner
sleep 0.5

shoot() { # shoot NAME WIDTH HEIGHT X Y
    import -window root "$work/screen.png"
    convert "$work/screen.png" -crop "$2x$3+$4+$5" +repage "$root/docs/$1.png"
    echo "docs/$1.png"
}
mkdir -p "$root/docs"
shoot bar 300 120 0 0

xdotool mousemove 18 18 click 1
sleep 0.7
shoot menu 300 240 0 0

# A window by its title, with the window manager's frame around it and a little of the screen.
shoot_window() { # shoot_window NAME TITLE
    local id x y w h
    id=$(timeout 10 xdotool search --sync --onlyvisible --name "^$2\$" | head -n1)
    sleep 0.7
    x=$(xwininfo -id "$id" | awk '/Absolute upper-left X/ {print $4}')
    y=$(xwininfo -id "$id" | awk '/Absolute upper-left Y/ {print $4}')
    w=$(xwininfo -id "$id" | awk '/Width:/ {print $2}')
    h=$(xwininfo -id "$id" | awk '/Height:/ {print $2}')
    shoot "$1" $((w + 24)) $((h + 48)) $((x - 12)) $((y - 36))
}

# Each window chosen in the menu with the keyboard, then left with Esc or Enter.
choose() { # choose DOWNS: in the open menu
    for _ in $(seq "$1"); do xdotool key Down; done
    xdotool key Return
}
from_menu() { # from_menu DOWNS
    xdotool mousemove 18 18 click 1
    sleep 0.5
    choose "$1"
}
choose 7 # the menu is still open from its picture
shoot_window about 'バージョン情報'
xdotool key Return
from_menu 3
shoot_window entry 'ﾗﾝﾁｬｰﾎﾞﾀﾝ1設定'
xdotool key Escape
from_menu 1
shoot_window general 'ダイアログ'
xdotool key Escape
