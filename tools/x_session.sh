# Sourced by the scripts that show the bar on an X server of their own (Xvfb with openbox):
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
