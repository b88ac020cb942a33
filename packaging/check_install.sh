#!/usr/bin/env bash
# Installs the built project into a scratch prefix and checks what landed there: the program, its
# desktop entry (valid, naming the program and its icon), its icon in the hicolor theme, its
# AppStream metadata (valid offline, launching that entry) and its manual page.
#   packaging/check_install.sh BUILD_DIR SCRATCH_PREFIX
set -euo pipefail
build="$1"
prefix="$2"
rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null

failures=0
fail() { echo "install: $*" >&2; failures=$((failures + 1)); }

[ -x "$prefix/bin/zarvowin" ] || fail "no executable bin/zarvowin"
# The mark by which the installed program keeps each user's settings under $XDG_CONFIG_HOME.
[ -f "$prefix/share/zarvo/installed" ] || fail "no mark share/zarvo/installed"
entry="$prefix/share/applications/zarvowin.desktop"
if [ -f "$entry" ]; then
    if command -v desktop-file-validate >/dev/null; then
        desktop-file-validate "$entry" || fail "desktop-file-validate refuses $entry"
    fi
    for line in 'Type=Application' 'Categories=Utility;' 'Icon=zarvowin' 'Name=Zarvo for Win' 'StartupNotify=true'; do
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
metainfo="$prefix/share/metainfo/org.example.zarvo.zarvowin.metainfo.xml"
if [ -f "$metainfo" ]; then
    if command -v appstreamcli >/dev/null; then
        appstreamcli validate --no-net --pedantic "$metainfo" >&2 || fail "appstreamcli refuses $metainfo"
    fi
    grep -qF '<launchable type="desktop-id">zarvowin.desktop</launchable>' "$metainfo" ||
        fail "the metadata does not launch zarvowin.desktop"
    grep -q '<name xml:lang="ja">.' "$metainfo" || fail "the metadata has no Japanese name"
    grep -q '<summary xml:lang="ja">.' "$metainfo" || fail "the metadata has no Japanese summary"
    grep -q '<release version=' "$metainfo" || fail "the metadata lists no release"
    # Each screenshot is a picture of the source tree's docs/ folder.
    source_tree=$(cd "$(dirname "$0")/.." && pwd)
    shots=$(grep -o '<image>[^<]*</image>' "$metainfo" | sed 's|<image>https://[^/]*/||; s|</image>||')
    [ -n "$shots" ] || fail "the metadata shows no screenshot"
    for shot in $shots; do
        [ -f "$source_tree/$shot" ] || fail "the metadata's screenshot $shot is not in the source tree"
    done
else
    fail "no metadata share/metainfo/org.example.zarvo.zarvowin.metainfo.xml"
fi
    grep -q '<lang>en</lang>' "$metainfo" || fail "the metadata does not list English among its languages"
page="$prefix/share/man/man1/zarvowin.1.gz"
if [ -f "$page" ]; then
    gzip -dc "$page" | grep -q '^\.TH ZARVOWIN 1 ' || fail "$page is not the manual page zarvowin(1)"
else
    fail "no manual page share/man/man1/zarvowin.1.gz"
fi
# The catalogues travel inside the program (Qt's resources name them in UTF-16), none beside it.
for language in $(cd "$(dirname "$0")/../translations" && ls zarvowin_*.ts | sed 's/^zarvowin_//; s/\.ts$//'); do
    python3 -c 'import sys; sys.exit(("zarvowin_%s.qm" % sys.argv[2]).encode("utf-16-be") not in open(sys.argv[1], "rb").read())' \
        "$prefix/bin/zarvowin" "$language" || fail "the program does not carry the catalogue zarvowin_$language.qm"
done
[ "$failures" -eq 0 ] && echo "install: the program, its desktop entry, icons, metadata and manual page are in place"
exit $((failures > 0))
