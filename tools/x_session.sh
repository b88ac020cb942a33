# Sourced by the scripts that show the bar on an X server of their own (Xvfb with openbox, or with
# xfwm4 and a session bus of its own when ZARVO_WINDOW_MANAGER=xfwm4):
#   source tools/x_session.sh; trap 'x_session_stop; ...' EXIT; x_session_start "$work"
# x_session_start exports DISPLAY; what a script starts in the background and adds to x_session_pids
# is stopped by x_session_stop too, the last started first.

x_session_pids=()

# Waits up to 10 s for a command to succeed; says which one when it did not.
wait_for() {
    for _ in $(seq 100); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done
    echo "$(basename "$0"): timed out waiting for: $*" >&2
    return 1
}

# x_session_start SCRATCH_FOLDER [XVFB_OPTIONS...]
x_session_start() {
    local scratch="$1"
    shift
    # -displayfd: the server picks a free display and writes its number once it takes connections.
    # -noreset: a server that resets when its last client leaves refuses clients meanwhile.
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset "$@" 3>"$scratch/display" >/dev/null 2>&1 &
    x_session_pids+=($!)
    wait_for test -s "$scratch/display" || return 1
    export DISPLAY=":$(head -n1 "$scratch/display")"
    if [ "${ZARVO_WINDOW_MANAGER:-openbox}" = xfwm4 ]; then
        # xfwm4 keeps its settings through the session bus; the bus's services get a home of their own.
        mkdir -p "$scratch/bus-home"
        HOME="$scratch/bus-home" XDG_CONFIG_HOME="$scratch/bus-home/config" \
            dbus-daemon --session --nofork --print-address=3 3>"$scratch/bus" >/dev/null 2>&1 &
        x_session_pids+=($!)
        wait_for test -s "$scratch/bus" || return 1
        export DBUS_SESSION_BUS_ADDRESS="$(head -n1 "$scratch/bus")"
        xfwm4 --compositor=off >/dev/null 2>&1 &
        x_session_pids+=($!)
        # It names itself on the root window once it manages the screen.
        wait_for sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'
        return
    fi
    # openbox names itself on the root window before it handles map requests; a window mapped in
    # between can stay unmapped for good. Its --startup command runs once it has started for real.
    openbox --startup "xprop -root -format ZARVO_WINDOW_MANAGER_READY 8s -set ZARVO_WINDOW_MANAGER_READY 1" >/dev/null 2>&1 &
    x_session_pids+=($!)
    wait_for sh -c 'xprop -root ZARVO_WINDOW_MANAGER_READY | grep -q " = "'
}

x_session_stop() {
    for ((i = ${#x_session_pids[@]} - 1; i >= 0; i--)); do kill "${x_session_pids[i]}" 2>/dev/null || true; done
    wait 2>/dev/null || true
}
