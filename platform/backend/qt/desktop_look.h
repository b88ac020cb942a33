// The look that every window of the application shares: Qt's Fusion style (the same button faces
// and metrics on every desktop, so that a 32-pixel glyph fits a 37-pixel button everywhere), the
// desktop's colours (desktop_colours.h) and the System font for the menus, boxes and dialogs that
// have no form of their own. The colours and the icon theme follow the desktop while the bar runs:
// an XSETTINGS change, the portal's signal (desktop_portal.h), and a change of KDE's or GTK's
// settings files (read again off the GUI thread, desktop_files.h), are applied at once.
#pragma once

#include "desktop_files.h"
#include "xsettings.h"

#include <QObject>
#include <QPalette>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vcl::qt {

class PortalColourScheme;

class DesktopLook : public QObject {
public:
    // Sets the style, the font and the colours at once; the desktop is read without a round trip
    // to anything but the X server (three requests) and two small files.
    DesktopLook();
    ~DesktopLook() override;

    // The theme that program icons are looked up in changed.
    std::function<void()> IconThemeChanged;

private:
    void apply();

    std::optional<QPalette> themePalette_;
    std::unique_ptr<XSettingsWatch> xsettings_;
    std::unique_ptr<PortalColourScheme> portal_;
    DesktopFiles files_; // as last read
    std::unique_ptr<DesktopFilesWatch> filesWatch_;
    std::optional<std::string> iconTheme_; // what names the icon theme, as last seen
};

} // namespace vcl::qt
