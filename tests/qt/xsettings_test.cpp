// The XSETTINGS property as settings managers write it, read in either byte order, and read safely
// whatever bytes a hostile or broken manager leaves there.
#include "xsettings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using vcl::qt::XSettingsString;

namespace {

// A property in the layout of the XSETTINGS protocol.
class Property {
public:
    explicit Property(bool bigEndian, std::uint32_t count) : big_(bigEndian) {
        bytes_ = {static_cast<std::uint8_t>(big_ ? 1 : 0), 0, 0, 0};
        card(7, 4); // the serial
        card(count, 4);
    }
    Property& integer(std::string_view name, std::uint32_t value) {
        head(0, name);
        card(value, 4);
        return *this;
    }
    Property& string(std::string_view name, std::string_view value) {
        head(1, name);
        card(static_cast<std::uint32_t>(value.size()), 4);
        text(value);
        return *this;
    }
    Property& color(std::string_view name) {
        head(2, name);
        for (int i = 0; i < 4; ++i)
            card(0xffff, 2);
        return *this;
    }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

private:
    void head(std::uint8_t type, std::string_view name) {
        bytes_.push_back(type);
        bytes_.push_back(0);
        card(static_cast<std::uint32_t>(name.size()), 2);
        text(name);
        card(1, 4); // last change
    }
    void card(std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) {
            const int shift = 8 * (big_ ? size - 1 - i : i);
            bytes_.push_back(static_cast<std::uint8_t>(value >> shift));
        }
    }
    void text(std::string_view text) {
        bytes_.insert(bytes_.end(), text.begin(), text.end());
        while (bytes_.size() % 4 != 0)
            bytes_.push_back(0);
    }
    bool big_;
    std::vector<std::uint8_t> bytes_;
};

TEST(XSettings, FindsAStringSettingAmongOthersInEitherByteOrder) {
    for (const bool big : {false, true}) {
        SCOPED_TRACE(big ? "MSBFirst" : "LSBFirst");
        Property p(big, 5);
        p.integer("Net/DoubleClickTime", 400)
            .color("Gtk/Color")
            .string("Net/ThemeName", "Adwaita-dark")
            .string("Net/IconThemeName", "Papirus")
            .string("Gtk/FontName", "Sans 10");
        EXPECT_EQ(XSettingsString(p.bytes(), "Net/IconThemeName"), "Papirus");
        EXPECT_EQ(XSettingsString(p.bytes(), "Gtk/FontName"), "Sans 10");
        EXPECT_EQ(XSettingsString(p.bytes(), "Net/DoubleClickTime"), std::nullopt); // no string
        EXPECT_EQ(XSettingsString(p.bytes(), "Net/Missing"), std::nullopt);
    }
}

TEST(XSettings, BrokenBytesGiveNothingAndNeverReadPastTheEnd) {
    Property p(false, 2);
    p.string("Net/ThemeName", "Adwaita").string("Net/IconThemeName", "Papirus");
    const std::vector<std::uint8_t>& whole = p.bytes();
    // Every cut short of the whole: nothing (a sanitizer build would see a read past the end).
    for (std::size_t size = 0; size < whole.size(); ++size) {
        const std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_EQ(XSettingsString(cut, "Net/IconThemeName"), std::nullopt) << size;
    }
    // A count, a name or a value length far beyond the bytes; an unknown type; an unknown order.
    std::vector<std::uint8_t> bytes = whole;
    bytes[8] = bytes[9] = bytes[10] = bytes[11] = 0xff;
    EXPECT_EQ(XSettingsString(bytes, "Net/IconThemeName"), "Papirus"); // found before the count runs out
    EXPECT_EQ(XSettingsString(bytes, "Net/Missing"), std::nullopt);
    bytes = whole;
    bytes[14] = bytes[15] = 0xff; // the first name's length
    EXPECT_EQ(XSettingsString(bytes, "Net/IconThemeName"), std::nullopt);
    bytes = whole;
    bytes[12 + 4 + 16 + 4] = 0xff; // the first value's length
    EXPECT_EQ(XSettingsString(bytes, "Net/IconThemeName"), std::nullopt);
    bytes = whole;
    bytes[12] = 7;
    EXPECT_EQ(XSettingsString(bytes, "Net/IconThemeName"), std::nullopt);
    bytes = whole;
    bytes[0] = 9;
    EXPECT_EQ(XSettingsString(bytes, "Net/IconThemeName"), std::nullopt);
}

} // namespace

TEST(XSettings, TheThemeAndTheDarkPreferenceAreReadBesideTheIconTheme) {
    for (const bool big : {false, true}) {
        SCOPED_TRACE(big ? "MSBFirst" : "LSBFirst");
        Property p(big, 4);
        p.color("Gtk/Color")
            .integer("Gtk/ApplicationPreferDarkTheme", 1)
            .string("Net/ThemeName", "Adwaita-dark")
            .string("Net/IconThemeName", "Papirus");
        EXPECT_EQ(vcl::qt::XSettingsInteger(p.bytes(), "Gtk/ApplicationPreferDarkTheme"), 1);
        EXPECT_EQ(vcl::qt::XSettingsInteger(p.bytes(), "Net/ThemeName"), std::nullopt); // no integer
        const vcl::qt::AnnouncedSettings read = vcl::qt::ReadAnnouncedSettings(p.bytes());
        EXPECT_EQ(read.iconTheme, "Papirus");
        EXPECT_EQ(read.theme, "Adwaita-dark");
        EXPECT_EQ(read.preferDark, 1);
    }
    EXPECT_EQ(vcl::qt::ReadAnnouncedSettings({}), vcl::qt::AnnouncedSettings{});
}
