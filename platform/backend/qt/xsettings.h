// The desktop's settings as it announces them on X11 (the XSETTINGS protocol: a settings manager
// such as gsd-xsettings, xfsettingsd or xsettingsd owns the selection _XSETTINGS_S<screen> and keeps
// every setting in the property _XSETTINGS_SETTINGS of its window). The bar reads the icon theme and
// the theme's name from there at start, and again whenever the manager changes them.
#pragma once

#include <QAbstractNativeEventFilter>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

struct xcb_connection_t;

namespace vcl::qt {

using XSettingValue = std::variant<std::int32_t, std::string>;

// The string setting `name` in the property's bytes; nullopt when it is missing, is no string, or
// the bytes are not well formed up to it (every length is checked against what is there, so any
// bytes are safe to hand in).
std::optional<std::string> XSettingsString(std::span<const std::uint8_t> data, std::string_view name);

// The integer setting `name`, by the same rules.
std::optional<std::int32_t> XSettingsInteger(std::span<const std::uint8_t> data, std::string_view name);

// What the bar takes from the announcement.
struct AnnouncedSettings {
    std::optional<std::string> iconTheme;   // Net/IconThemeName
    std::optional<std::string> theme;       // Net/ThemeName
    std::optional<std::int32_t> preferDark; // Gtk/ApplicationPreferDarkTheme
    friend bool operator==(const AnnouncedSettings&, const AnnouncedSettings&) = default;
};

AnnouncedSettings ReadAnnouncedSettings(std::span<const std::uint8_t> data);

// The announcement on the display that Qt uses, kept current: a change of the settings, a manager
// that ends or a new one that takes over is read on Qt's own event loop and told through Changed.
// Off X11 or without a manager, the settings are all unset. At most 256 KiB of the property are read.
class XSettingsWatch : public QAbstractNativeEventFilter {
public:
    XSettingsWatch();
    ~XSettingsWatch() override;
    XSettingsWatch(const XSettingsWatch&) = delete;
    XSettingsWatch& operator=(const XSettingsWatch&) = delete;

    const AnnouncedSettings& Current() const { return settings_; }
    std::function<void()> Changed;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    void findOwner();
    void readSettings();

    xcb_connection_t* connection_ = nullptr;
    std::uint32_t selection_ = 0;
    std::uint32_t property_ = 0;
    std::uint32_t manager_ = 0;
    std::uint32_t owner_ = 0;
    AnnouncedSettings settings_;
};

} // namespace vcl::qt
