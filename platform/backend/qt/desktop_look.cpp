#include "desktop_look.h"

#include "desktop_colours.h"
#include "fonts.h"
#include "kernel/xdg_config.h"
#include "shell/icon_theme.h"
#include "shell/key_file.h"

#include <QApplication>
#include <QFileInfo>
#include <QStyle>
#include <QtGui/qguiapplication_platform.h>

#include <filesystem>
#include <vector>

namespace vcl::qt {

namespace {

namespace fs = std::filesystem;

// The configuration folders, the user's first.
std::vector<fs::path> configFolders() {
    std::vector<fs::path> folders;
    if (std::optional<fs::path> home = win16::ConfigHome()) folders.push_back(std::move(*home));
    for (fs::path& folder : win16::ConfigDirs())
        folders.push_back(std::move(folder));
    return folders;
}

// The first of `names` in the configuration folders that reads as a key file.
std::optional<win16::KeyFile> firstKeyFile(std::initializer_list<std::string_view> names) {
    for (const fs::path& folder : configFolders())
        for (const std::string_view name : names)
            if (std::optional<win16::KeyFile> file = win16::ReadKeyFile((folder / name).string()))
                return file;
    return std::nullopt;
}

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
    connect(&files_, &QFileSystemWatcher::fileChanged, this, [this] { apply(); });
    connect(&files_, &QFileSystemWatcher::directoryChanged, this, [this] { apply(); });
    apply();
}

DesktopLook::~DesktopLook() {
    win16::SetAnnouncedIconTheme(std::nullopt);
}

void DesktopLook::apply() {
    watchFiles();
    LookSources sources{themePalette_,
                        {},
                        firstKeyFile({"kdeglobals"}),
                        firstKeyFile({"gtk-3.0/settings.ini", "gtk-4.0/settings.ini"})};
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

void DesktopLook::watchFiles() {
    // The folders see a file made or replaced (saved by renaming over it); the files themselves a
    // change written in place. A file replaced drops out of the watch and is watched again here.
    QStringList paths;
    for (const fs::path& folder : configFolders()) {
        paths << QString::fromStdString(folder.string());
        for (const std::string_view name :
             {"kdeglobals", "gtk-3.0", "gtk-3.0/settings.ini", "gtk-4.0", "gtk-4.0/settings.ini"})
            paths << QString::fromStdString((folder / name).string());
    }
    const QStringList watched = files_.files() + files_.directories();
    QStringList added;
    for (const QString& path : paths)
        if (!watched.contains(path) && QFileInfo::exists(path)) added << path;
    if (!added.isEmpty()) files_.addPaths(added);
}

} // namespace vcl::qt
