#!/usr/bin/env bash
# Builds the Debian package, installs it on this machine, and starts the installed bar as a user who
# cannot write /usr/bin, on an X server of its own (Xvfb with openbox), the way a login starts it:
# its desktop entry copied to ~/.config/autostart, run by openbox's freedesktop autostart. The bar
# must appear at the screen's corner, and the settings that its general settings dialog saves must
# land in that user's file ($XDG_CONFIG_HOME/zarvo/zarvowin.ini), not beside the program.
# Prints the package's name, size and dependencies. Needs root (it installs the package) and dpkg.
#   tools/package_check.sh [--keep]   (--keep leaves the package installed)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
keep=0
[ "${1:-}" = "--keep" ] && keep=1
autostart=/usr/lib/x86_64-linux-gnu/openbox-xdg-autostart
for tool in dpkg apt-get cpack Xvfb openbox xdotool xwininfo xprop setpriv $autostart; do
    command -v "$tool" >/dev/null || { echo "package_check: $tool is not installed" >&2; exit 1; }
done
[ "$(id -u)" -eq 0 ] || { echo "package_check: run as root (it installs the package)" >&2; exit 1; }
# openbox's autostart is written in Python and reads desktop entries with python3-xdg.
dpkg-query -W -f='${Status}' python3-xdg 2>/dev/null | grep -q "install ok installed" ||
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends python3-xdg >/dev/null

build="$root/build-package"
echo "== package"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DZARVO_TESTS=OFF -DZARVO_BENCH=OFF >/dev/null
cmake --build "$build" --target zarvowin
rm -f "$build"/zarvowin_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/zarvowin_*.deb)
echo "file:    $(basename "$deb"), $(stat -c %s "$deb") bytes"
dpkg-deb -f "$deb" Package Version Architecture Installed-Size Depends Recommends
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print "  " $3 " " $6 }'

echo "== install"
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >/dev/null
work=$(mktemp -d)
source "$root/tools/x_session.sh"
cleanup() {
    x_session_stop
    rm -rf "$work"
    if [ "$keep" -eq 0 ]; then
        DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq zarvowin >/dev/null && echo "(package removed again)"
    fi
}
trap cleanup EXIT
for path in /usr/bin/zarvowin /usr/share/applications/zarvowin.desktop \
    /usr/share/icons/hicolor/32x32/apps/zarvowin.png; do
    [ -e "$path" ] || { echo "package_check: the package installed no $path" >&2; exit 1; }
done
echo "installed: /usr/bin/zarvowin, its desktop entry and its icons"

echo "== start at login, as a user who cannot write /usr/bin"
x_session_start "$work"

user_home="$work/home"
mkdir -p "$user_home/runtime" "$user_home/.config/autostart"
chmod 700 "$user_home/runtime"
cp /usr/share/applications/zarvowin.desktop "$user_home/.config/autostart/"
chown -R nobody:nogroup "$user_home"
chmod 755 "$work"
# Only the user's own autostart folder (no system-wide entries), without the root's environment.
setpriv --reuid=nobody --regid=nogroup --clear-groups \
    env -i DISPLAY="$DISPLAY" HOME="$user_home" XDG_RUNTIME_DIR="$user_home/runtime" PATH=/usr/bin:/bin \
    LANG=C.UTF-8 XDG_CONFIG_DIRS=/nonexistent "$autostart" OPENBOX >"$work/bar.log" 2>&1
bar=$(timeout 10 xdotool search --sync --onlyvisible --name '^Zarvo for Win$' | head -n1)
corner() {
    xwininfo -id "$bar" | grep -q 'Absolute upper-left X:  0' && xwininfo -id "$bar" | grep -q 'Absolute upper-left Y:  0'
}
[ -n "$bar" ] && wait_for corner || { echo "package_check: no bar at the corner" >&2; cat "$work/bar.log" >&2; exit 1; }
bar_pid=$(xprop -id "$bar" _NET_WM_PID | awk '{ print $3 }')
x_session_pids+=("$bar_pid")
echo "the autostart started the installed bar: at the screen's corner, process $bar_pid of $(ps -o user= -p "$bar_pid")"

# 設定 from the bar's menu, then the general settings dialog's OK (its default button) saves.
xdotool mousemove 18 18 click 1
sleep 0.5
xdotool key Down Return
timeout 10 xdotool search --sync --onlyvisible --name '^ダイアログ$' >/dev/null
sleep 0.3
xdotool key Return
stored="$user_home/.config/zarvo/zarvowin.ini"
wait_for test -s "$stored" || { echo "package_check: nothing saved in $stored" >&2; exit 1; }
[ ! -e /usr/bin/zarvowin.ini ] || { echo "package_check: a settings file landed in /usr/bin" >&2; exit 1; }
echo "the settings went to the user's file: ${stored#"$user_home"/}"
sed 's/^/  /' "$stored"
echo "== package check passed"
