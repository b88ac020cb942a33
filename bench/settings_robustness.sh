#!/bin/bash
# Robustness figures of the settings file, run by hand (they take minutes and mount file systems, so
# they are no test): 1 000 writers killed at random moments, two writers at once for many rounds, a
# read-only folder (with and without the per-user store), a full disk and a file-size limit.
# Needs root for the mounts. Usage: bench/settings_robustness.sh [BUILD_FOLDER] (default build/).
set -euo pipefail

build="${1:-build}"
driver="$build/bench/settings_robustness"
[ -x "$driver" ] || { echo "build $driver first (cmake --build --preset default)" >&2; exit 2; }
[ "$(id -u)" -eq 0 ] || { echo "needs root, for the mounts" >&2; exit 2; }

work="$(mktemp -d /tmp/zarvo-robust-XXXXXX)"
cleanup() {
    for m in "$work"/ro "$work"/full; do mountpoint -q "$m" && umount "$m"; done
    rm -rf "$work"
}
trap cleanup EXIT
failures=0
run() { "$@" || failures=$((failures + 1)); }

echo "== a writer killed at random moments"
mkdir "$work/kills"
run "$driver" kills "$work/kills" "${KILL_ROUNDS:-1000}"

echo "== two writers at once"
mkdir "$work/writers"
run "$driver" writers "$work/writers" "${WRITER_ROUNDS:-20}" "${WRITER_KEYS:-1000}"

settings=$'[CONFIG]\nTOP=-26\nLEFT=-3\n'

echo "== a read-only folder"
mkdir "$work/ro" "$work/config"
mount -t tmpfs -o size=1m tmpfs "$work/ro"
printf '%s' "$settings" > "$work/ro/zarvowin.ini"
mount -o remount,ro "$work/ro"
# Without a per-user store the write fails; with one it goes there and the file stays as it was.
run env -u HOME -u XDG_CONFIG_HOME "$driver" refused "$work/ro/zarvowin.ini" 10
run env XDG_CONFIG_HOME="$work/config" "$driver" stored "$work/ro/zarvowin.ini"
umount "$work/ro"

echo "== a full disk"
mkdir "$work/full"
mount -t tmpfs -o size=256k tmpfs "$work/full"
printf '%s' "$settings" > "$work/full/zarvowin.ini"
dd if=/dev/zero of="$work/full/filler" bs=4k 2>/dev/null || true # fills it up
run "$driver" refused "$work/full/zarvowin.ini" 20000
umount "$work/full"

echo "== a file-size limit (ulimit -f)"
mkdir "$work/limit"
printf '%s' "$settings" > "$work/limit/zarvowin.ini"
run bash -c "ulimit -f 8 && exec '$driver' refused '$work/limit/zarvowin.ini' 20000"

echo "== $failures run(s) failed"
[ "$failures" -eq 0 ]
