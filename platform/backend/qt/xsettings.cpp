#include "xsettings.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <array>
#include <cstdlib>
#include <memory>

namespace vcl::qt {

namespace {

// Far more than any desktop's settings (a few kilobytes); a property that is larger is read this far.
constexpr std::uint32_t kMostBytes = 256 * 1024;

// The values are the type bytes in the property; the type decides how much data follows a
// setting's name and serial.
enum class SettingType : std::uint8_t { Integer = 0, String = 1, Color = 2 };

// Reads the property's fields in its byte order, never past its end.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> data) : data_(data) {}

    bool Order() {
        const std::optional<std::uint8_t> order = Byte();
        // LSBFirst and MSBFirst; some managers write the letters of X's own byte-order byte.
        if (!order) return false;
        if (*order == 0 || *order == 'l') return true;
        if (*order == 1 || *order == 'B') {
            bigEndian_ = true;
            return true;
        }
        return false;
    }
    std::optional<std::uint8_t> Byte() {
        if (left() < 1) return std::nullopt;
        return data_[at_++];
    }
    // An unsigned number of at most four bytes, taken from the most significant byte down. The
    // bytes 01 02 give 0x0201 in little-endian order, where i = 0 picks the second byte, and
    // 0x0102 in big-endian order.
    std::optional<std::uint32_t> Card(std::size_t bytes) {
        if (left() < bytes) return std::nullopt;
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < bytes; ++i) {
            const std::uint32_t byte = data_[at_ + (bigEndian_ ? i : bytes - 1 - i)];
            value = (value << 8) | byte;
        }
        at_ += bytes;
        return value;
    }
    // `length` bytes and the padding to a multiple of four after them.
    std::optional<std::string_view> Text(std::uint32_t length) {
        // A length of 5 takes 8 bytes, 4 takes 4 and 0 takes none. Widening before the addition
        // keeps a length near the 32-bit limit from wrapping to a small number where size_t is 64
        // bits.
        const std::size_t padded = (static_cast<std::size_t>(length) + 3) / 4 * 4;
        if (left() < padded) return std::nullopt;
        // The view points into the property's bytes without the padding, so it lasts only as long
        // as they do.
        const std::string_view text(reinterpret_cast<const char*>(data_.data() + at_), length);
        at_ += padded;
        return text;
    }
    bool Skip(std::size_t bytes) {
        if (left() < bytes) return false;
        at_ += bytes;
        return true;
    }
    // Cannot wrap below zero, because at_ moves only after a check against this value.
    std::size_t left() const { return data_.size() - at_; }

private:
    std::span<const std::uint8_t> data_;
    std::size_t at_ = 0;
    bool bigEndian_ = false;
};

struct ReplyFree {
    void operator()(void* reply) const { std::free(reply); }
};
template <class T> using Reply = std::unique_ptr<T, ReplyFree>;

} // namespace

namespace {

// The setting `name` in the property's bytes, of whichever type, while the bytes are well formed up
// to it.
std::optional<XSettingValue> findSetting(std::span<const std::uint8_t> data, std::string_view name) {
    Reader read(data);
    if (!read.Order() || !read.Skip(3) || !read.Card(4)) return std::nullopt;
    const std::optional<std::uint32_t> count = read.Card(4);
    if (!count) return std::nullopt;
    // Each setting takes at least 12 bytes, so a count beyond what is there ends at the end.
    for (std::uint32_t i = 0; i < *count; ++i) {
        const std::optional<std::uint8_t> type = read.Byte();
        if (!type || !read.Skip(1)) return std::nullopt;
        const std::optional<std::uint32_t> nameLength = read.Card(2);
        if (!nameLength) return std::nullopt;
        const std::optional<std::string_view> settingName = read.Text(*nameLength);
        if (!settingName || !read.Card(4)) return std::nullopt; // the last-change serial
        switch (static_cast<SettingType>(*type)) {
        case SettingType::Integer: {
            const std::optional<std::uint32_t> value = read.Card(4);
            if (!value) return std::nullopt;
            if (*settingName == name) return XSettingValue{static_cast<std::int32_t>(*value)};
            break;
        }
        case SettingType::String: {
            const std::optional<std::uint32_t> length = read.Card(4);
            if (!length) return std::nullopt;
            const std::optional<std::string_view> value = read.Text(*length);
            if (!value) return std::nullopt;
            if (*settingName == name) return XSettingValue{std::string(*value)};
            break;
        }
        case SettingType::Color:
            if (!read.Skip(8)) return std::nullopt;
            break;
        default:
            return std::nullopt; // no way to know its size
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> XSettingsString(std::span<const std::uint8_t> data, std::string_view name) {
    std::optional<XSettingValue> value = findSetting(data, name);
    if (!value || !std::holds_alternative<std::string>(*value)) return std::nullopt;
    return std::get<std::string>(std::move(*value));
}

std::optional<std::int32_t> XSettingsInteger(std::span<const std::uint8_t> data, std::string_view name) {
    const std::optional<XSettingValue> value = findSetting(data, name);
    if (!value || !std::holds_alternative<std::int32_t>(*value)) return std::nullopt;
    return std::get<std::int32_t>(*value);
}

AnnouncedSettings ReadAnnouncedSettings(std::span<const std::uint8_t> data) {
    return {XSettingsString(data, "Net/IconThemeName"), XSettingsString(data, "Net/ThemeName"),
            XSettingsInteger(data, "Gtk/ApplicationPreferDarkTheme")};
}

// ---- the settings manager on the display ----------------------------------------------------------

XSettingsWatch::XSettingsWatch() {
    const auto* x11 =
        qGuiApp == nullptr ? nullptr : qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    connection_ = x11 != nullptr ? x11->connection() : nullptr;
    if (connection_ == nullptr) return;
    char* host = nullptr;
    int display = 0, screen = 0;
    if (xcb_parse_display(nullptr, &host, &display, &screen) == 0) screen = 0;
    std::free(host);
    const std::string selection = "_XSETTINGS_S" + std::to_string(screen);
    const std::array<std::string_view, 3> names{selection, "_XSETTINGS_SETTINGS", "MANAGER"};
    std::array<xcb_intern_atom_cookie_t, 3> cookies{};
    for (std::size_t i = 0; i < names.size(); ++i)
        cookies[i] =
            xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(names[i].size()), names[i].data());
    std::array<std::uint32_t, 3> atoms{};
    for (std::size_t i = 0; i < names.size(); ++i) {
        const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection_, cookies[i], nullptr));
        if (!reply || reply->atom == XCB_ATOM_NONE) {
            connection_ = nullptr;
            return;
        }
        atoms[i] = reply->atom;
    }
    selection_ = atoms[0];
    property_ = atoms[1];
    manager_ = atoms[2];
    findOwner();
    // Qt's own connection: its events pass here before Qt sees them, and every one goes on to Qt.
    QCoreApplication::instance()->installNativeEventFilter(this);
}

XSettingsWatch::~XSettingsWatch() {
    if (connection_ != nullptr && QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

void XSettingsWatch::findOwner() {
    const Reply<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
        connection_, xcb_get_selection_owner(connection_, selection_), nullptr));
    owner_ = owner ? owner->owner : xcb_window_t{XCB_WINDOW_NONE};
    if (owner_ != XCB_WINDOW_NONE) {
        // A change of the settings and the manager's end both come to us as the owner's events.
        const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, owner_, XCB_CW_EVENT_MASK, &mask);
    }
    readSettings();
}

void XSettingsWatch::readSettings() {
    settings_ = {};
    if (owner_ == XCB_WINDOW_NONE) return;
    // An owner that has gone meanwhile gives an error, taken here rather than left to Qt's log.
    xcb_generic_error_t* gone = nullptr;
    const Reply<xcb_get_property_reply_t> property(xcb_get_property_reply(
        connection_,
        xcb_get_property(connection_, 0, owner_, property_, XCB_GET_PROPERTY_TYPE_ANY, 0, kMostBytes / 4),
        &gone));
    std::free(gone);
    if (!property || property->format != 8) return;
    const auto* bytes = static_cast<const std::uint8_t*>(xcb_get_property_value(property.get()));
    const int length = xcb_get_property_value_length(property.get());
    if (length <= 0) return;
    settings_ = ReadAnnouncedSettings(std::span(bytes, static_cast<std::size_t>(length)));
}

bool XSettingsWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr* /*result*/) {
    if (eventType != "xcb_generic_event_t" || message == nullptr) return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const AnnouncedSettings before = settings_;
    switch (event->response_type & 0x7F) {
    case XCB_PROPERTY_NOTIFY: {
        const auto* notify = static_cast<const xcb_property_notify_event_t*>(message);
        if (owner_ == XCB_WINDOW_NONE || notify->window != owner_ || notify->atom != property_) return false;
        readSettings();
        break;
    }
    case XCB_DESTROY_NOTIFY: {
        const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
        if (owner_ == XCB_WINDOW_NONE || destroyed->window != owner_) return false;
        owner_ = XCB_WINDOW_NONE;
        findOwner(); // a successor may have taken the selection already
        break;
    }
    case XCB_CLIENT_MESSAGE: {
        // A new manager says so to the root window (the manager selections' convention).
        const auto* client = static_cast<const xcb_client_message_event_t*>(message);
        if (client->type != manager_ || client->format != 32 || client->data.data32[1] != selection_)
            return false;
        findOwner();
        break;
    }
    default:
        return false;
    }
    if (settings_ != before && Changed) Changed();
    return false;
}

} // namespace vcl::qt
