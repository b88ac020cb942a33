#!/usr/bin/env bash
# Installs the built project into a scratch prefix and checks what landed there: the program, its
# desktop entry (valid, naming the program and its icon) and its icon in the hicolor theme.
#   packaging/check_install.sh BUILD_DIR SCRATCH_PREFIX
set -euo pipefail
build="$1"
prefix="$2"
rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null

failures=0
fail() { echo "install: $*" >&2; failures=$((failures + 1)); }

[ -x "$prefix/bin/zarvowin" ] || fail "no executable bin/zarvowin"
entry="$prefix/share/applications/zarvowin.desktop"
if [ -f "$entry" ]; then
    if command -v desktop-file-validate >/dev/null; then
        desktop-file-validate "$entry" || fail "desktop-file-validate refuses $entry"
    fi
    for line in 'Type=Application' 'Categories=Utility;' 'Icon=zarvowin' 'Name=Zarvo for Win'; do
        grep -qxF "$line" "$entry" || fail "the desktop entry lacks $line"
    done
    grep -q '^Name\[ja\]=.' "$entry" || fail "the desktop entry has no Japanese name"
    grep -qxF "Exec=$prefix/bin/zarvowin" "$entry" || fail "the desktop entry's Exec is not $prefix/bin/zarvowin"
else
    fail "no desktop entry share/applications/zarvowin.desktop"
fi
for size in 16 32 48 256; do
    icon="$prefix/share/icons/hicolor/${size}x${size}/apps/zarvowin.png"
    [ -f "$icon" ] || { fail "no icon $icon"; continue; }
    # A PNG signature and the size the folder promises (width and height from the IHDR chunk).
    header=$(od -An -tx1 -N24 "$icon" | tr -d ' \n')
    [ "${header:0:16}" = 89504e470d0a1a0a ] || fail "$icon is no PNG"
    [ $((16#${header:32:8})) -eq "$size" ] && [ $((16#${header:40:8})) -eq "$size" ] ||
        fail "$icon is not ${size}x${size}"
done
[ "$failures" -eq 0 ] && echo "install: the program, its desktop entry and its icons are in place"
exit $((failures > 0))
