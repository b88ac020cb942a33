#!/usr/bin/env bash
# Builds the Debian package from a built tree into a scratch folder and checks it: lintian's default
# profile reports no error and no warning, the package holds its manual page, copyright, changelog
# and AppStream metadata, and the changelog and the metadata's newest release name the package's
# version. Exits 77 (a skip) where lintian is not installed.
#   packaging/check_package.sh BUILD_DIR SCRATCH_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
scratch="$2"
for tool in lintian dpkg-deb cpack; do
    command -v "$tool" >/dev/null || { echo "package: $tool is not installed; not checked"; exit 77; }
done
rm -rf "$scratch"
mkdir -p "$scratch"
(cd "$scratch" && cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch" >/dev/null)
deb=$(ls "$scratch"/zarvowin_*.deb)

failures=0
fail() { echo "package: $*" >&2; failures=$((failures + 1)); }

# Root is warned about on every run; it is no finding of the package's.
report=$(lintian --fail-on none "$deb" 2>&1 | grep -v '^running with root privileges' || true)
if grep -q '^[EW]: ' <<<"$report"; then
    fail "lintian finds errors or warnings in $(basename "$deb"):"
    grep '^[EW]: ' <<<"$report" >&2
fi

contents=$(dpkg-deb -c "$deb" | awk '{ print $6 }')
for path in ./usr/bin/zarvowin ./usr/share/man/man1/zarvowin.1.gz ./usr/share/doc/zarvowin/copyright \
    ./usr/share/doc/zarvowin/changelog.gz ./usr/share/metainfo/org.example.zarvo.zarvowin.metainfo.xml; do
    grep -qxF "$path" <<<"$contents" || fail "the package holds no $path"
done

# What a version bump must not forget: the changelog's newest entry, and so the newest release.
version=$(dpkg-deb -f "$deb" Version)
unpacked="$scratch/unpacked"
dpkg-deb -x "$deb" "$unpacked"
newest=$(gzip -dc "$unpacked/usr/share/doc/zarvowin/changelog.gz" | sed -n '1s/^zarvowin (\([^)]*\)).*/\1/p')
[ "$newest" = "$version" ] || fail "the changelog's newest entry is \"$newest\", the package's version $version"
release=$(grep -o '<release version="[^"]*"' "$unpacked/usr/share/metainfo/org.example.zarvo.zarvowin.metainfo.xml" |
    head -n1 | cut -d'"' -f2)
[ "$release" = "$version" ] || fail "the metadata's newest release is \"$release\", the package's version $version"

[ "$failures" -eq 0 ] && echo "package: $(basename "$deb") passes lintian and holds its documents"
exit $((failures > 0))
