#!/usr/bin/env bash
# Makes the pictures in docs/ from the built program, on an X server of its own (Xvfb with openbox):
#   docs/bar.png    the bar at its default place, the screen's top-left corner
#   docs/menu.png   the bar's menu, opened by the settings button (right-aligned at the bar)
#   docs/about.png  the version dialog, chosen in that menu with the keyboard
#   docs/entry.png  the entry settings dialog of launcher button 1, from the same menu
#   docs/general.png the general settings dialog, from the same menu
#   docs/linked.png the linked-launch dialog, after a file dragged from pcmanfm (when installed)
# Usage: tools/screenshots.sh [path/to/zarvowin]   (default: build/src/zarvowin)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
exe=${1:-"$root/build/src/zarvowin"}
for tool in Xvfb openbox xdotool xwininfo xprop import convert; do
    command -v "$tool" >/dev/null || { echo "screenshots: $tool is not installed" >&2; exit 1; }
done
[[ -x "$exe" ]] || { echo "screenshots: no program at $exe (build it first)" >&2; exit 1; }

work=$(mktemp -d)
source "$root/tools/x_session.sh"
trap 'x_session_stop; rm -rf "$work"' EXIT

# A copy of the program in a folder of its own, so its settings file lands there, with links for
# the text file that the last picture drops.
mkdir -p "$work/home" "$work/config/pcmanfm/default" "$work/runtime" "$work/docs"
chmod 700 "$work/runtime"
cp "$exe" "$work/zarvowin"
printf '[.txt]\nTitle1=テキストエディタ\nFile1=/usr/bin/mousepad\nTitle2=印刷\nFile2=/usr/bin/lp\n' >"$work/zarvowin.ini"
echo memo >"$work/docs/メモ 1.txt"
# pcmanfm's window at a size and view where the file's icon has a known place.
printf '[ui]\nwin_width=400\nwin_height=300\nview_mode=icon\nside_pane_mode=hidden;places\nshow_statusbar=0\n' \
    >"$work/config/pcmanfm/default/pcmanfm.conf"

x_session_start "$work" -br

env -u QT_QPA_PLATFORM HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" \
    "$work/zarvowin" >/dev/null 2>&1 &
x_session_pids+=($!)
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

command -v pcmanfm >/dev/null || { echo "screenshots: no pcmanfm, so no docs/linked.png" >&2; exit 0; }
env -u QT_QPA_PLATFORM HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" \
    NO_AT_BRIDGE=1 pcmanfm "$work/docs" >/dev/null 2>&1 &
x_session_pids+=($!)
files=$(timeout 10 xdotool search --sync --onlyvisible --name '^docs$' | head -n1)
xdotool windowmove --sync "$files" 600 420
sleep 1.5
# From the file's icon, past the drag threshold in small steps, to the bar, a wiggle, the release.
from_x=650 from_y=535 to_x=100 to_y=18
xdotool mousemove --sync $from_x $from_y sleep 0.1 mousedown 1 sleep 0.1
for i in $(seq 8); do xdotool mousemove $((from_x - 2 * i)) $((from_y - 2 * i)) sleep 0.03; done
for i in $(seq 12); do
    xdotool mousemove $((from_x - 16 + (to_x - from_x + 16) * i / 12)) $((from_y - 16 + (to_y - from_y + 16) * i / 12)) sleep 0.03
done
for w in 0 1 0 1; do xdotool mousemove $((to_x + w)) $to_y sleep 0.1; done
xdotool mouseup 1
shoot_window linked '連動起動'
