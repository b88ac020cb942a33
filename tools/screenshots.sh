#!/usr/bin/env bash
# Makes the pictures in docs/ from the built program, on X servers of its own (Xvfb with openbox):
#   docs/bar.png      the bar at its default place, the screen's top-left corner
#   docs/menu.png     the bar's menu, opened by the settings button (right-aligned at the bar)
#   docs/about.png    the version dialog, chosen in that menu with the keyboard
#   docs/entry.png    the entry settings dialog of launcher button 1, from the same menu
#   docs/general.png  the general settings dialog, from the same menu
#   docs/box.png      the box of a launcher button without a program
#   docs/error.png    the error box of a stored position that is not a number
#   docs/linked.png   the linked-launch dialog, after a file dragged from pcmanfm (when installed)
#   docs/link-box.png the box of a link without a program, in front of that dialog
#   docs/hidpi.png    the bar, and it with its menu, on a screen of two device pixels per pixel (Xft.dpi 192)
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
mkdir -p "$root/docs"

# waits up to 10 s for a command to succeed
wait_for() {
    for _ in $(seq 100); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done
    echo "screenshots: timed out waiting for: $*" >&2
    return 1
}

# An X server of WIDTHxHEIGHT with openbox, and the resolution DPI for the toolkits.
session() { # session WIDTHxHEIGHT DPI
    # The server picks a free display and writes its number to descriptor 3; -noreset keeps the
    # resources set below when the tool that set them leaves.
    rm -f "$work/display"
    Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp -br -noreset 3>"$work/display" 2>/dev/null &
    pids+=($!)
    wait_for test -s "$work/display"
    export DISPLAY=":$(head -n1 "$work/display")"
    xprop -root -format RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Xft.dpi:	$2
"
    # openbox names itself on the root window before it handles map requests; a window mapped in
    # between can stay unmapped for good. Its --startup command runs once it has started for real.
    openbox --startup "xprop -root -format ZARVO_WINDOW_MANAGER_READY 8s -set ZARVO_WINDOW_MANAGER_READY 1" >/dev/null 2>&1 &
    pids+=($!)
    wait_for sh -c 'xprop -root ZARVO_WINDOW_MANAGER_READY | grep -q " = "'
}

# A copy of the program in a folder of its own, so its settings file (SETTINGS) lands there, and a
# fresh user; started, and waited for in the corner (client area at 0, 0).
bar() { # bar FOLDER SETTINGS
    mkdir -p "$1/home" "$1/config/pcmanfm/default" "$1/runtime"
    chmod 700 "$1/runtime"
    cp "$exe" "$1/zarvowin"
    printf '%b' "$2" >"$1/zarvowin.ini"
    # pcmanfm's window at a size and view where the file's icon has a known place.
    printf '[ui]\nwin_width=400\nwin_height=300\nview_mode=icon\nside_pane_mode=hidden;places\nshow_statusbar=0\n' \
        >"$1/config/pcmanfm/default/pcmanfm.conf"
    env -u QT_QPA_PLATFORM HOME="$1/home" XDG_CONFIG_HOME="$1/config" XDG_RUNTIME_DIR="$1/runtime" LANG=C.UTF-8 \
        "$1/zarvowin" >/dev/null 2>&1 &
    pids+=($!)
    bar_window=$(timeout 10 xdotool search --sync --name '^Zarvo for Win$' | head -n1)
}
in_corner() {
    xwininfo -id "$bar_window" | grep -q 'Absolute upper-left X:  0' &&
        xwininfo -id "$bar_window" | grep -q 'Absolute upper-left Y:  0'
}

shoot() { # shoot NAME WIDTH HEIGHT X Y
    import -window root "$work/screen.png"
    # Without a date of its own: a picture that shows the same is the same file.
    convert "$work/screen.png" -crop "$2x$3+$4+$5" +repage -strip "$root/docs/$1.png"
    echo "docs/$1.png"
}

# A window by its title, once it shows, with the window manager's frame around it and a little of
# the screen.
shoot_window() { # shoot_window NAME TITLE
    local id x y w h
    id=$(timeout 10 xdotool search --sync --onlyvisible --name "^$2\$" | head -n1)
    sleep 0.5 # drawn
    x=$(xwininfo -id "$id" | awk '/Absolute upper-left X/ {print $4}')
    y=$(xwininfo -id "$id" | awk '/Absolute upper-left Y/ {print $4}')
    w=$(xwininfo -id "$id" | awk '/Width:/ {print $2}')
    h=$(xwininfo -id "$id" | awk '/Height:/ {print $2}')
    shoot "$1" $((w + 24)) $((h + 48)) $((x - 12)) $((y - 36))
}
gone() { ! xdotool search --onlyvisible --name "^$1\$" >/dev/null; }

# The menu, once open: the program's one window that is taller than wide.
menu_open() {
    local id
    for id in $(xdotool search --onlyvisible --classname '^zarvowin$'); do
        xwininfo -id "$id" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {exit !(h > w)}' && return 0
    done
    return 1
}
from_menu() { # from_menu DOWNS: the menu from the settings button, then an item by keyboard
    xdotool mousemove 19 18 sleep 0.05 mousemove 18 18 click 1
    wait_for menu_open
    for _ in $(seq "$1"); do xdotool key Down; done
    xdotool key Return
}

# ---- the bar, its menu, dialogs and boxes --------------------------------------------------------
session 1024x768 96
bar "$work/bar" '[.txt]\nTitle1=テキストエディタ\nFile1=/usr/bin/mousepad\nTitle2=印刷\nFile2=/usr/bin/lp\nTitle3=未設定の例\n'
wait_for in_corner
sleep 0.5 # drawn
shoot bar 300 120 0 0

xdotool mousemove 19 18 sleep 0.05 mousemove 18 18 click 1
wait_for menu_open
sleep 0.3
shoot menu 300 240 0 0

for _ in $(seq 7); do xdotool key Down; done # the menu is still open from its picture
xdotool key Return
shoot_window about 'バージョン情報'
xdotool key Return
wait_for gone 'バージョン情報'
from_menu 3
shoot_window entry 'ﾗﾝﾁｬｰﾎﾞﾀﾝ1設定'
xdotool key Escape
wait_for gone 'ﾗﾝﾁｬｰﾎﾞﾀﾝ1設定'
from_menu 1
shoot_window general 'ダイアログ'
xdotool key Escape
wait_for gone 'ダイアログ'

xdotool mousemove 93 18 sleep 0.05 mousemove 92 18 click 1 # launcher button 2, without a program
shoot_window box 'zarvowin'
xdotool key Return
wait_for gone 'zarvowin'

if command -v pcmanfm >/dev/null; then
    mkdir -p "$work/docs"
    echo memo >"$work/docs/メモ 1.txt"
    env -u QT_QPA_PLATFORM HOME="$work/bar/home" XDG_CONFIG_HOME="$work/bar/config" \
        XDG_RUNTIME_DIR="$work/bar/runtime" NO_AT_BRIDGE=1 pcmanfm "$work/docs" >/dev/null 2>&1 &
    pids+=($!)
    files=$(timeout 10 xdotool search --sync --onlyvisible --name '^docs$' | head -n1)
    xdotool windowmove --sync "$files" 700 500
    sleep 1.5 # the folder read and drawn
    # From the file's icon, past the drag threshold in small steps, to the bar, a wiggle, the release.
    from_x=750 from_y=615 to_x=100 to_y=18
    xdotool mousemove --sync $from_x $from_y sleep 0.1 mousedown 1 sleep 0.1
    for i in $(seq 8); do xdotool mousemove $((from_x - 2 * i)) $((from_y - 2 * i)) sleep 0.03; done
    for i in $(seq 12); do
        xdotool mousemove $((from_x - 16 + (to_x - from_x + 16) * i / 12)) \
            $((from_y - 16 + (to_y - from_y + 16) * i / 12)) sleep 0.03
    done
    for w in 0 1 0 1; do xdotool mousemove $((to_x + w)) $to_y sleep 0.1; done
    xdotool mouseup 1
    shoot_window linked '連動起動'
    # Its third link has a title and no program; the box comes in front of the dialog.
    linked=$(xdotool search --onlyvisible --name '^連動起動$' | head -n1)
    lx=$(xwininfo -id "$linked" | awk '/Absolute upper-left X/ {print $4}')
    ly=$(xwininfo -id "$linked" | awk '/Absolute upper-left Y/ {print $4}')
    xdotool mousemove $((lx + 81)) $((ly + 62)) sleep 0.05 mousemove $((lx + 80)) $((ly + 62)) click 1
    wait_for xdotool search --onlyvisible --name '^zarvowin$'
    sleep 0.5
    shoot link-box 226 172 399 298 # both centred on the screen
    xdotool key Return
    wait_for gone 'zarvowin'
    xdotool key Escape # the dialog goes too
    wait_for gone '連動起動'
    kill "${pids[-1]}" # pcmanfm
else
    echo "screenshots: no pcmanfm, so no docs/linked.png or docs/link-box.png" >&2
fi

# A stored position that is not a number: the error box at the first activation.
bar "$work/bad" '[CONFIG]\nTOP=abc\n'
shoot_window error 'Zarvo for Windows'
xdotool key Return

# ---- a high-resolution screen --------------------------------------------------------------------
session 2048x1536 192
bar "$work/hidpi" '[RUN1]\nTitle=Zarvo\nFile='"$work/hidpi/zarvowin"'\n'
wait_for in_corner
sleep 0.5 # drawn
shoot hidpi-bar 400 100 0 0
xdotool mousemove 37 36 sleep 0.05 mousemove 36 36 click 1
wait_for menu_open
sleep 0.5
shoot hidpi-menu 400 400 0 0
convert "$root/docs/hidpi-bar.png" "$root/docs/hidpi-menu.png" -background black -splice 0x10 -append \
    -strip "$root/docs/hidpi.png"
rm "$root/docs/hidpi-bar.png" "$root/docs/hidpi-menu.png"
echo docs/hidpi.png
