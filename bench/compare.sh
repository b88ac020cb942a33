#!/usr/bin/env bash
# The bar beside bare Qt windows of its size and two tool bars of Debian (wbar, tint2), in one run
# on an X server of its own (Xvfb with openbox), RUNS alternating runs of each (medians):
#   start      exec to the window's first paint on the screen, the same end point for every subject
#              (bench/process_figures reads the screen): the bar's first frame where it belongs (the
#              screen's corner), the bare windows' first frame wherever the window manager puts them;
#              beside it the moments the window was first mapped anywhere (viewable) and mapped where
#              it belongs (mapped): the bar maps in its place, so the two are one
#              the bare windows: empty, a row of five labelled buttons (the bar's floor), one button
#   memory     resident and private dirty memory at rest (after the start-up has handed back what it freed)
#   wake-ups   context switches in 5 s at rest
#   click      an XTest click on a launcher button to the child it starts stamping its own start
#              (bench/child_stamp); the bare window does it with one button and posix_spawn
# then, for the bar alone, drop to dialog shown (bench/drop_to_dialog.sh), and "after use": the
# linked-launch dialog and both settings dialogs shown and closed, DROPS drops from an XDND source
# (bench/drop_soak), and what is left: memory, descriptors, X windows. Ends with the goals.
#   bench/compare.sh [BUILD_DIR] [RUNS] [DROPS]     (defaults: build 9 10000)
# wbar and tint2 are installed with apt-get when missing (as root); without them they are left out.
# COMPARE_PEERS names the peers to set beside the bar ("wbar tint2" unless told; empty: none).
# The fonts are the system's, or those that $FONTCONFIG_FILE names (bench/noto_fonts.sh makes one for
# the Noto fonts of a Japanese desktop without installing them).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
runs="${2:-9}"
drops="${3:-10000}"
for program in src/zarvowin bench/bare_qt_window bench/process_figures bench/child_stamp bench/drop_soak; do
    [ -x "$build/$program" ] || { echo "compare: no $build/$program (build first)" >&2; exit 1; }
done
for tool in Xvfb openbox xdotool xwininfo xprop; do
    command -v "$tool" >/dev/null || { echo "compare: $tool is not installed (bash .ci/install)" >&2; exit 1; }
done

peers=()
for peer in ${COMPARE_PEERS-wbar tint2}; do
    if ! command -v "$peer" >/dev/null && [ "$(id -u)" -eq 0 ]; then
        echo "compare: installing $peer"
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$peer" >/dev/null ||
            { apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$peer" >/dev/null; } ||
            true
    fi
    if command -v "$peer" >/dev/null; then peers+=("$peer"); else echo "compare: no $peer, left out" >&2; fi
done

work=$(mktemp -d)
source "$root/tools/x_session.sh"
trap 'x_session_stop; rm -rf "$work"' EXIT

# Copies of their own in the scratch folder, so settings files land there; written out to disk
# before anything is timed.
mkdir -p "$work/home" "$work/config" "$work/runtime" "$work/bin"
chmod 700 "$work/runtime"
for program in src/zarvowin bench/bare_qt_window bench/child_stamp; do cp "$build/$program" "$work/bin/"; done
child="$work/bin/child_stamp"
icon="$root/packaging/icons/32x32/apps/zarvowin.png"
printf '[RUN1]\nTitle=stamp\nFile=%s\n[.txt]\nTitle1=Viewer\nFile1=/usr/bin/true\nTitle2=Editor\nFile2=/usr/bin/true\n' \
    "$child" >"$work/bin/zarvowin.ini"
echo memo >"$work/メモ 1.txt"
# The same bar with four launchers whose icons are drawings (the desktop's own scalable icons), each decoded by its own
# child: their start must not be slower than the bar's with none.
mkdir -p "$work/drawings"
cp "$build/src/zarvowin" "$work/drawings/"
drawn=0
for drawing in /usr/share/icons/hicolor/scalable/apps/*.svg*; do
    [ -f "$drawing" ] && [ $drawn -lt 4 ] || continue
    drawn=$((drawn + 1))
    printf '[Desktop Entry]\nType=Application\nName=d%s\nExec=%s\nIcon=%s\n' $drawn "$child" "$drawing" >"$work/drawings/$drawn.desktop"
    printf '[RUN%s]\nTitle=d%s\nFile=%s\n' $drawn $drawn "$work/drawings/$drawn.desktop" >>"$work/drawings/zarvowin.ini"
done
# The peers with one launcher that starts the same child, at the screen's top-left corner.
# wbar takes its options from its configuration's first entry.
printf 'i: /usr/share/pixmaps/wbar/dock.png\nc: wbar --bpress --pos top-left --isize 32 --idist 5 --nanim 1 --zoomf 1 --jumpf 0 --nofont\nt: /usr/share/fonts/truetype/liberation/LiberationMono-Regular/12\n\ni: %s\nc: %s\nt: stamp\n' \
    "$icon" "$child" >"$work/wbar.cfg"
printf '[Desktop Entry]\nType=Application\nName=stamp\nExec=%s\nIcon=%s\n' "$child" "$icon" >"$work/stamp.desktop"
cat >"$work/tint2rc" <<TINT2
panel_items = L
panel_size = 185 36
panel_position = top left horizontal
panel_margin = 0 0
panel_padding = 0 0 0
panel_layer = top
strut_policy = none
launcher_padding = 2 2 2
launcher_icon_size = 32
launcher_item_app = $work/stamp.desktop
startup_notifications = 0
mouse_effects = 0
TINT2
sync

x_session_start "$work"

session=(env -u QT_QPA_PLATFORM HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime"
    LANG=C.UTF-8)
figures="$build/bench/process_figures"
# subject NAME: one run of process_figures on it (5 s at rest; a click on its launcher button)
subject() {
    case "$1" in
    zarvowin) "${session[@]}" "$figures" "Zarvo for Win" 5 --click 55,18 -- "$work/bin/zarvowin" ;;
    drawings) "${session[@]}" "$figures" "Zarvo for Win" 5 -- "$work/drawings/zarvowin" ;;
    bare) "${session[@]}" "$figures" "Bare Qt window" 5 --anywhere -- "$work/bin/bare_qt_window" ;;
    bare_buttons)
        "${session[@]}" "$figures" "Bare Qt window" 5 --anywhere -- "$work/bin/bare_qt_window" --buttons 5
        ;;
    bare_button)
        "${session[@]}" "$figures" "Bare Qt window" 5 --anywhere --click 92,18 -- "$work/bin/bare_qt_window" \
            --button "$child"
        ;;
    wbar) "${session[@]}" "$figures" wbar 5 --anywhere --click 32,24 -- wbar --config "$work/wbar.cfg" ;;
    tint2) "${session[@]}" "$figures" tint2 5 --anywhere --click 18,18 -- tint2 -c "$work/tint2rc" ;;
    esac
}
subjects=(zarvowin drawings bare bare_buttons bare_button "${peers[@]}")

echo "== fonts: $(fc-list | wc -l) faces${FONTCONFIG_FILE:+ (FONTCONFIG_FILE=$FONTCONFIG_FILE)}," \
    "sans-serif is $(fc-match -f '%{family[0]}' sans-serif)"
echo "== $runs alternating runs of: ${subjects[*]} (one warm-up run first)"
for s in "${subjects[@]}"; do
    subject "$s" >/dev/null 2>"$work/$s.log" || { echo "compare: $s did not come up:" >&2; cat "$work/$s.log" >&2; exit 1; }
done
for run in $(seq "$runs"); do
    for s in "${subjects[@]}"; do
        line=$(subject "$s" 2>/dev/null) || { echo "compare: run $run of $s failed" >&2; exit 1; }
        echo "$line" >>"$work/$s.txt"
        echo "run $run $s $line"
    done
done

median_of() { # median_of KEY FILE
    tr ' ' '\n' <"$2" | sed -n "s/^$1=//p" | sort -n |
        awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'
}
keys=(start_ms viewable_ms mapped_ms start_cpu_ms rss_kb private_dirty_kb private_clean_kb wakeups click_ms click_first_ms)
echo
echo "== medians of $runs runs (click: the median of 5 clicks in each run; click_first: the first click)"
printf '%-12s' subject
for k in "${keys[@]}"; do printf ' %16s' "$k"; done
echo
for s in "${subjects[@]}"; do
    printf '%-12s' "$s"
    for k in "${keys[@]}"; do
        value=$(median_of "$k" "$work/$s.txt")
        printf ' %16s' "$value"
        declare "median_${s}_${k}=$value"
    done
    echo
done

echo
echo "== drop to dialog shown (bench/drop_to_dialog.sh, 30 drops)"
bash "$root/bench/drop_to_dialog.sh" "$build" 30 | tee "$work/drop.txt"

if [ "$drops" -gt 0 ]; then
    echo
    echo "== after use: the three dialogs shown and closed, then $drops drops on the real bar"
    "${session[@]}" "$work/bin/zarvowin" >/dev/null 2>&1 &
    bar_pid=$!
    x_session_pids+=("$bar_pid")
    bar=$(timeout 10 xdotool search --sync --onlyvisible --name '^Zarvo for Win$' | head -n1)
    wait_for sh -c "xwininfo -id $bar | grep -q 'Absolute upper-left X:  0' && xwininfo -id $bar | grep -q 'Absolute upper-left Y:  0'"
    sleep 5
    dirty() { awk '/^Private_Dirty:/ { print $2 }' "/proc/$bar_pid/smaps_rollup"; }
    descriptors() { ls "/proc/$bar_pid/fd" | wc -l; }
    x_windows() { xwininfo -root -tree | grep -c '^ *0x'; }
    rest_dirty=$(dirty)
    echo "at rest: private_dirty_kb=$rest_dirty fds=$(descriptors) x_windows=$(x_windows)"
    soak() { "$build/bench/drop_soak" "$bar_pid" "$@"; }
    soak 1 "$work/メモ 1.txt" >/dev/null # the linked-launch dialog, closed with Esc
    dialog() { # dialog DOWNS TITLE: chosen in the bar's menu with the keyboard, then closed with Esc
        xdotool mousemove 18 18 click 1
        sleep 0.5
        for _ in $(seq "$1"); do xdotool key Down; done
        xdotool key Return
        timeout 10 xdotool search --sync --onlyvisible --name "^$2\$" >/dev/null
        sleep 0.3
        xdotool key Escape
        wait_for sh -c "! xdotool search --onlyvisible --name '^$2\$'"
    }
    dialog 1 'ダイアログ'           # general settings
    dialog 3 'ﾗﾝﾁｬｰﾎﾞﾀﾝ1設定' # entry settings of launcher button 1
    xdotool mousemove 1000 700
    sleep 1
    used_fds=$(descriptors) used_windows=$(x_windows)
    echo "after use: private_dirty_kb=$(dirty) fds=$used_fds x_windows=$used_windows"
    soak "$drops" "$work/メモ 1.txt" 1000 | tee "$work/soak.txt"
    sleep 1
    end_dirty=$(dirty) end_fds=$(descriptors) end_windows=$(x_windows)
    echo "after $drops drops: private_dirty_kb=$end_dirty fds=$end_fds x_windows=$end_windows"
    first_sample=$(sed -n "s/^drops=1000 private_dirty_kb=\([0-9]*\).*/\1/p" "$work/soak.txt")
    last_sample=$(sed -n "s/^drops=$drops private_dirty_kb=\([0-9]*\).*/\1/p" "$work/soak.txt")
fi

verdict() { # verdict CONDITION TEXT...
    local condition="$1"
    shift
    if awk "BEGIN { exit !($condition) }"; then echo "  met     $*"; else echo "  missed  $*"; fi
}
echo
echo "== goals"
z=median_zarvowin_ b=median_bare_ bb=median_bare_button_ b5=median_bare_buttons_
zd=${z}private_dirty_kb bd=${b}private_dirty_kb zs=${z}start_ms bs=${b}start_ms zw=${z}wakeups
zc=${z}click_ms bc=${bb}click_ms
bbd=${bb}private_dirty_kb b5s=${b5}start_ms
# A window that draws text pays for fontconfig, a font and its glyphs: the bare window of five
# labelled buttons, as the bar is, is the floor for its start and its memory.
b5d=${b5}private_dirty_kb
verdict "${!zd} - ${!b5d} <= 64" \
    "private dirty at rest within 64 kB of the bare Qt window of five labelled buttons: ${!zd} kB vs ${!b5d} kB" \
    "(the empty bare window: ${!bd} kB)"
verdict "${!zs} <= 0.95 * ${!b5s}" \
    "start (to the first paint) at most 0.95 x the bare Qt window of five labelled buttons: ${!zs} ms vs ${!b5s} ms" \
    "($(awk "BEGIN { printf \"%.3f\", ${!zs} / ${!b5s} }") x; the empty bare window: ${!bs} ms)"
echo "  beside the bare Qt window with a labelled button: private dirty ${!zd} kB vs ${!bbd} kB"
dr=median_drawings_start_ms
verdict "${!dr} <= 1.05 * ${!zs}" \
    "start with four launchers whose icons are drawings within 1.05 x the bar's: ${!dr} ms vs ${!zs} ms"
verdict "${!zw} == 0" "no wake-ups at rest: ${!zw} in 5 s"
verdict "${!zc} <= 5" "click to child at most 5 ms: ${!zc} ms"
verdict "${!zc} <= ${!bc}" "click to child not above the bare Qt button's: ${!zc} ms vs ${!bc} ms"
if [ "$drops" -gt 0 ]; then
    verdict "$end_dirty - $rest_dirty <= 1024" "after use, private dirty within 1 MB of at rest: $end_dirty kB vs $rest_dirty kB"
    verdict "${last_sample:-0} - ${first_sample:-$last_sample} <= 128" \
        "flat over the last drops: ${first_sample:-?} kB after 1000, ${last_sample:-?} kB after $drops"
    verdict "$end_fds == $used_fds" "no descriptor left: $used_fds before the drops, $end_fds after"
    verdict "$end_windows == $used_windows" "no X window left: $used_windows before the drops, $end_windows after"
fi
