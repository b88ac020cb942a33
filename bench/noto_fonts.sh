#!/usr/bin/env bash
# The Noto fonts of a Japanese desktop (fonts-noto-core, fonts-noto-cjk) for the start-up figures,
# without installing them: the packages are fetched with apt-get download and unpacked into FOLDER,
# beside a fontconfig configuration that adds them to the system's fonts, and its cache. Prints the
# configuration's path, for FONTCONFIG_FILE:
#   FONTCONFIG_FILE=$(bench/noto_fonts.sh /tmp/noto) bench/compare.sh build 7 0
set -euo pipefail
folder=$(mkdir -p "${1:?usage: noto_fonts.sh FOLDER}" && cd "$1" && pwd)
if [ ! -s "$folder/fonts.conf" ]; then
    mkdir -p "$folder/debs" "$folder/root"
    (cd "$folder/debs" && apt-get download -qq fonts-noto-core fonts-noto-cjk 2>/dev/null) ||
        { echo "noto_fonts: apt-get download failed (apt-get update?)" >&2; exit 1; }
    for deb in "$folder"/debs/*.deb; do dpkg-deb -x "$deb" "$folder/root"; done
    cat >"$folder/fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <include ignore_missing="no">/etc/fonts/fonts.conf</include>
  <dir>$folder/root/usr/share/fonts</dir>
  <include ignore_missing="yes">$folder/root/etc/fonts/conf.d</include>
  <cachedir>$folder/cache</cachedir>
</fontconfig>
CONF
    FONTCONFIG_FILE="$folder/fonts.conf" fc-cache "$folder/root/usr/share/fonts"
fi
echo "$folder/fonts.conf"
