/*
 * Finds the desktop's icon theme name by fetching the settings manager's property from the X
 * server and parsing its bytes. X11AnnouncedIconTheme makes the requests over Qt's own connection
 * and hands the raw bytes to XSettingsString, which walks the settings one after another with a
 * Reader. The Reader keeps one position and one byte order for the whole walk, so fields must be
 * read in the order they lie in the property, the byte order first. A step that fails ends the
 * search with nullopt.
 */
#include "xsettings.h"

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

std::optional<std::string> XSettingsString(std::span<const std::uint8_t> data, std::string_view name) {
    Reader read(data);
    // The header is the order byte, three unused bytes and a four-byte serial.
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
        case SettingType::Integer:
            if (!read.Skip(4)) return std::nullopt;
            break;
        case SettingType::String: {
            const std::optional<std::uint32_t> length = read.Card(4);
            if (!length) return std::nullopt;
            const std::optional<std::string_view> value = read.Text(*length);
            if (!value) return std::nullopt;
            // Compared only here, so a setting of this name with another type is passed over and
            // the walk goes on.
            if (*settingName == name) return std::string(*value);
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

std::optional<std::string> X11AnnouncedIconTheme() {
    const auto* x11 =
        qGuiApp == nullptr ? nullptr : qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    if (connection == nullptr) return std::nullopt;
    char* host = nullptr;
    int display = 0, screen = 0;
    // The selection is named per screen: a DISPLAY of ":0.1" gives _XSETTINGS_S1. A display name
    // that cannot be parsed falls back to screen 0.
    if (xcb_parse_display(nullptr, &host, &display, &screen) == 0) screen = 0;
    std::free(host);
    const std::string selection = "_XSETTINGS_S" + std::to_string(screen);
    const std::array<std::string_view, 2> names{selection, "_XSETTINGS_SETTINGS"};
    std::array<xcb_intern_atom_cookie_t, 2> cookies{};
    // Both requests go out before either reply is awaited, which saves a round trip.
    for (std::size_t i = 0; i < names.size(); ++i)
        cookies[i] =
            xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(names[i].size()), names[i].data());
    std::array<xcb_atom_t, 2> atoms{};
    for (std::size_t i = 0; i < names.size(); ++i) {
        const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookies[i], nullptr));
        if (!reply || reply->atom == XCB_ATOM_NONE) return std::nullopt;
        atoms[i] = reply->atom;
    }
    const Reply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atoms[0]), nullptr));
    if (!owner || owner->owner == XCB_WINDOW_NONE) return std::nullopt;
    // An owner that has gone meanwhile gives an error, taken here rather than left to Qt's log.
    xcb_generic_error_t* gone = nullptr;
    // The length is asked for in four-byte units, hence the division: 262144 bytes are 65536
    // units.
    const Reply<xcb_get_property_reply_t> property(xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, owner->owner, atoms[1], XCB_GET_PROPERTY_TYPE_ANY, 0, kMostBytes / 4),
        &gone));
    std::free(gone);
    // A property that does not exist comes back with format 0 and ends here too.
    if (!property || property->format != 8) return std::nullopt;
    const auto* bytes = static_cast<const std::uint8_t*>(xcb_get_property_value(property.get()));
    const int length = xcb_get_property_value_length(property.get());
    if (length <= 0) return std::nullopt;
    return XSettingsString(std::span(bytes, static_cast<std::size_t>(length)), "Net/IconThemeName");
}

} // namespace vcl::qt
