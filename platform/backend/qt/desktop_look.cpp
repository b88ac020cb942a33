#include "desktop_look.h"

#include "desktop_colours.h"
#include "desktop_portal.h"
#include "fonts.h"
#include "shell/icon_theme.h"

#include <QApplication>
#include <QStyle>
#include <QtGui/qguiapplication_platform.h>

namespace vcl::qt {

namespace {

bool sameColours(const QPalette& a, const QPalette& b) {
    for (const QPalette::ColorRole role : {QPalette::Window, QPalette::WindowText, QPalette::Button,
                                           QPalette::ButtonText, QPalette::Base, QPalette::Text})
        if (a.color(QPalette::Active, role) != b.color(QPalette::Active, role)) return false;
    return true;
}

} // namespace

DesktopLook::DesktopLook() {
    // A platform theme (Qt's KDE theme, qt6ct, a portal theme) has put its palette on the
    // application before any style was set; Qt's own light default is no palette of the desktop's.
    const QPalette offered = QGuiApplication::palette();
    QStyle* fusion = QApplication::setStyle(QStringLiteral("Fusion"));
    if (fusion != nullptr && !sameColours(offered, fusion->standardPalette())) themePalette_ = offered;
    QApplication::setFont(ToQFont(TFont{}));
    if (qGuiApp->nativeInterface<QNativeInterface::QX11Application>() != nullptr) {
        xsettings_ = std::make_unique<XSettingsWatch>();
        xsettings_->Changed = [this] { apply(); };
    }
    // The portal answers through the event loop, a moment after the first frame where it runs.
    portal_ = std::make_unique<PortalColourScheme>();
    portal_->Changed = [this] { apply(); };
    // Read here once: the first frame already has the desktop's colours.
    files_ = ReadDesktopFiles();
    apply();
    filesWatch_ = std::make_unique<DesktopFilesWatch>(*this, files_, [this](DesktopFiles files) {
        files_ = std::move(files);
        apply();
    });
}

DesktopLook::~DesktopLook() {
    win16::SetAnnouncedIconTheme(std::nullopt);
}

void DesktopLook::apply() {
    LookSources sources{themePalette_, {}, files_.kdeglobals, files_.gtkSettings, portal_->Current()};
    if (xsettings_) sources.announced = xsettings_->Current();
    const QPalette palette = ChoosePalette(sources);
    if (palette != QApplication::palette() || !QApplication::testAttribute(Qt::AA_SetPalette))
        QApplication::setPalette(palette);

    // The program icons come from the theme that the desktop announces, else KDE's or GTK's choice
    // (icon_theme.h); what names it is compared, the lookup itself is the platform's.
    win16::SetAnnouncedIconTheme(sources.announced.iconTheme);
    std::string iconTheme = sources.announced.iconTheme.value_or("") + '\n';
    if (sources.kdeglobals) iconTheme += sources.kdeglobals->string("Icons", "Theme").value_or("");
    iconTheme += '\n';
    if (sources.gtkSettings)
        iconTheme += sources.gtkSettings->string("Settings", "gtk-icon-theme-name").value_or("");
    const bool iconThemeChanged = iconTheme_ && iconTheme != *iconTheme_;
    iconTheme_ = std::move(iconTheme);
    if (iconThemeChanged && IconThemeChanged) IconThemeChanged();
}

} // namespace vcl::qt
