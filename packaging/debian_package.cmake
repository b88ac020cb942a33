# The Debian package of the installed program: `cpack -G DEB` in the build folder
# (tools/package_check.sh builds, installs and starts it).
set(CPACK_PACKAGE_NAME zarvowin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Zarvo developers")
set(CPACK_PACKAGE_CONTACT "Zarvo developers <zarvo@zarvo.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tiny always-on-top launcher bar that opens dropped files")
# One line of the control file each, within the 80 columns that lintian allows.
set(CPACK_PACKAGE_DESCRIPTION "\
Zarvo for Win is a tool bar of 185 x 36 pixels with a settings button and
four launcher buttons. A file dropped on it opens with one of the programs
linked to its extension, with the desktop's associated program or with the
editor. Its interface is Japanese, or English on desktops in other
languages.")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://zarvo.example.org)
# A Debian package installs under /usr, whatever prefix the build was configured with.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries come from the program's own links (dpkg-shlibdeps); beside them, what it loads or
# starts by name: Qt's X11 platform plugin, Qt's SVG plugin (for the drawing decoder's child, which runs
# the program's own file: nothing else to install), a font with Japanese glyphs, xdg-open for
# documents, and Qt's own catalogues, for the file dialog in the bar's language.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, libqt6svg6, qt6-translations-l10n, fonts-ipafont-gothic | fonts-noto-cjk | fonts-vlgothic | fonts-takao-gothic, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "hicolor-icon-theme")
# The fonts a bar in Russian, Chinese or Korean draws its texts with (Japanese fonts have none of
# Hangul and only some simplified Han, and full-width Cyrillic).
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "fonts-liberation, fonts-wqy-microhei | fonts-noto-cjk")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
