// The palette of the bar's windows as the desktop names it: a platform theme's palette first, then
// the portal's preference, the XSETTINGS announcement, KDE's colour groups, GTK's settings, and the
// Windows greys where none names anything.
#include "desktop_colours.h"
#include "desktop_portal.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QDBusVariant>

namespace {

using vcl::qt::AnnouncedSettings;
using vcl::qt::ChoosePalette;
using vcl::qt::ColourScheme;
using vcl::qt::LookSources;

// A helper that returns a value cannot use ASSERT, so a text that does not parse is recorded as a
// failure and an empty key file stands in for it.
win16::KeyFile keyFile(std::string_view text) {
    std::optional<win16::KeyFile> file = win16::KeyFile::parse(text);
    EXPECT_TRUE(file);
    return file.value_or(*win16::KeyFile::parse(""));
}

// The four backgrounds all differ, so a role filled from the wrong group shows up as a wrong
// colour.
constexpr std::string_view breezeDark =
    "[Colors:Button]\nBackgroundNormal=49,54,59\nForegroundNormal=252,252,252\n"
    "[Colors:Window]\nBackgroundNormal=42,46,50\nForegroundNormal=252,252,252\n"
    "[Colors:View]\nBackgroundNormal=27,30,32\nForegroundNormal=252,252,252\n"
    "[Colors:Selection]\nBackgroundNormal=61,174,233\nForegroundNormal=255,255,255\n";

// The button colour stands for the whole palette where a test only asks which source was chosen.
QColor face(const QPalette& palette) {
    return palette.color(QPalette::Button);
}

const QColor grey(0xC0, 0xC0, 0xC0);

TEST(DesktopColours, TheFirstSourceThatNamesAnythingGivesTheColours) {
    // This QPalette constructor takes the button colour and derives the other roles from it, so
    // face() gives back exactly (10, 20, 30).
    QPalette theme(QColor(10, 20, 30));
    // The three values are, in order, the icon theme, the theme name and the dark preference;
    // nullopt means that the desktop did not announce that one.
    const AnnouncedSettings dark{std::nullopt, "Adwaita-dark", std::nullopt};
    const AnnouncedSettings light{std::nullopt, "Adwaita", std::nullopt};
    // The explicit preference contradicts the light theme name, and the preference has to win.
    const AnnouncedSettings preferDark{std::nullopt, "Adwaita", 1};
    const AnnouncedSettings iconsOnly{"Papirus", std::nullopt, std::nullopt};
    const win16::KeyFile kde = keyFile(breezeDark);
    const win16::KeyFile kdeIconsOnly = keyFile("[Icons]\nTheme=breeze\n");
    const win16::KeyFile gtkDark = keyFile("[Settings]\ngtk-application-prefer-dark-theme=1\n");
    const win16::KeyFile gtkDarkName = keyFile("[Settings]\ngtk-theme-name=Arc-Dark\n");
    const win16::KeyFile gtkLight = keyFile("[Settings]\ngtk-theme-name=Adwaita\n");
    // Taken from DarkGreys() itself, so its shades can change without touching the table below.
    const QColor darkFace = face(vcl::qt::DarkGreys());
    struct Case {
        const char* what;
        // The values stand in order of rank except for the portal's scheme, which comes last
        // although only the platform theme outranks it. Rows with four values leave it at its
        // default.
        LookSources sources;
        QColor face;
    } cases[] = {
        {"nothing named", {}, grey},
        {"a platform theme's palette before everything", {theme, dark, kde, gtkDark}, QColor(10, 20, 30)},
        {"a dark theme announced", {std::nullopt, dark, kde, std::nullopt}, darkFace},
        {"dark preferred over a light theme",
         {std::nullopt, preferDark, std::nullopt, std::nullopt},
         darkFace},
        {"a light theme announced is the greys, whatever KDE says",
         {std::nullopt, light, kde, gtkDark},
         grey},
        {"an icon theme alone names no colours",
         {std::nullopt, iconsOnly, kde, std::nullopt},
         QColor(49, 54, 59)},
        {"KDE's colours", {std::nullopt, {}, kde, gtkDark}, QColor(49, 54, 59)},
        {"a kdeglobals without colours", {std::nullopt, {}, kdeIconsOnly, gtkDark}, darkFace},
        {"GTK's dark preference", {std::nullopt, {}, std::nullopt, gtkDark}, darkFace},
        {"GTK's dark theme name", {std::nullopt, {}, std::nullopt, gtkDarkName}, darkFace},
        {"GTK's light theme", {std::nullopt, {}, std::nullopt, gtkLight}, grey},
        {"the portal's dark preference over a light theme's name",
         {std::nullopt, light, std::nullopt, gtkLight, ColourScheme::Dark},
         darkFace},
        {"the portal's light preference over a dark theme's name",
         {std::nullopt, dark, std::nullopt, gtkDark, ColourScheme::Light},
         grey},
        {"KDE's dark colours where the portal prefers dark",
         {std::nullopt, light, kde, std::nullopt, ColourScheme::Dark},
         QColor(49, 54, 59)},
        {"not KDE's dark colours where the portal prefers light",
         {std::nullopt, {}, kde, std::nullopt, ColourScheme::Light},
         grey},
        {"a platform theme's palette before the portal",
         {theme, {}, std::nullopt, std::nullopt, ColourScheme::Dark},
         QColor(10, 20, 30)},
        {"a portal without a preference names nothing",
         {std::nullopt, dark, std::nullopt, std::nullopt, ColourScheme::Unnamed},
         darkFace},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A source that names nothing is passed over, not taken as light: a kdeglobals with only
        // an icon theme falls through to GTK's dark setting. KDE's colours are also weighed
        // against the portal: the dark (49, 54, 59) is used where dark is preferred, but where
        // light is preferred the greys are.
        EXPECT_EQ(face(ChoosePalette(c.sources)), c.face);
    }
}

// The portal's color-scheme as ReadOne gives it (a number in a variant), as the older Read gives it
// (in a second variant), and what is no preference.
TEST(DesktopColours, ThePortalsValueSaysDarkOrLightOrNothing) {
    // QtDBus hands over a D-Bus variant as a QDBusVariant inside a QVariant. Applying this twice
    // builds the doubly wrapped answer.
    const auto wrapped = [](QVariant value) { return QVariant::fromValue(QDBusVariant(value)); };
    struct Case {
        const char* what;
        // The numbers are unsigned because D-Bus type u arrives as uint in Qt.
        QVariant value;
        ColourScheme scheme;
    } cases[] = {
        {"1", wrapped(1u), ColourScheme::Dark},
        {"2", wrapped(2u), ColourScheme::Light},
        {"0: no preference", wrapped(0u), ColourScheme::Unnamed},
        {"a number of a later version", wrapped(3u), ColourScheme::Unnamed},
        {"1 wrapped twice (Read)", wrapped(wrapped(1u)), ColourScheme::Dark},
        {"1 bare (the signal's value)", QVariant(1u), ColourScheme::Dark},
        {"a text", wrapped(QStringLiteral("prefer-dark")), ColourScheme::Unnamed},
        {"nothing", QVariant(), ColourScheme::Unnamed},
    };
    // The same number must be found under two wrappers, one or none. A text, an empty value or a
    // number other than 1 and 2 must give Unnamed, so that ChoosePalette goes on to the next
    // source.
    for (const Case& c : cases)
        EXPECT_EQ(vcl::qt::SchemeOfPortalValue(c.value), c.scheme) << c.what;
}

TEST(DesktopColours, TheGreysAreTheWindowsLookAndTheDarkOneReadsLightOnDark) {
    const QPalette greys = vcl::qt::WindowsGreys();
    EXPECT_EQ(greys.color(QPalette::Window), grey);
    // Light and Dark colour the edges of a raised button, white and mid grey around the 0xC0 face.
    EXPECT_EQ(greys.color(QPalette::Light), QColor(Qt::white));
    EXPECT_EQ(greys.color(QPalette::Dark), QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(greys.color(QPalette::ButtonText), QColor(Qt::black));
    const QPalette dark = vcl::qt::DarkGreys();
    // Lightness runs from 0 to 255. The bounds leave the exact shades open and only demand light
    // text, above 200, on a dark face, below 80.
    EXPECT_LT(dark.color(QPalette::Button).lightness(), 80);
    EXPECT_GT(dark.color(QPalette::ButtonText).lightness(), 200);
    // The edges have to keep their order around the face, lighter and darker than it, or buttons
    // would no longer look raised.
    EXPECT_GT(dark.color(QPalette::Light).lightness(), dark.color(QPalette::Button).lightness());
    EXPECT_LT(dark.color(QPalette::Dark).lightness(), dark.color(QPalette::Button).lightness());
}

TEST(DesktopColours, KdeGroupsGiveEachRole) {
    // Button, Window, View and Selection fill the roles Button, Window, Base and Highlight, and
    // the foregrounds of Button and Selection give the text on them.
    const std::optional<QPalette> palette = vcl::qt::KdePalette(keyFile(breezeDark));
    ASSERT_TRUE(palette);
    EXPECT_EQ(palette->color(QPalette::Button), QColor(49, 54, 59));
    EXPECT_EQ(palette->color(QPalette::ButtonText), QColor(252, 252, 252));
    EXPECT_EQ(palette->color(QPalette::Window), QColor(42, 46, 50));
    EXPECT_EQ(palette->color(QPalette::Base), QColor(27, 30, 32));
    EXPECT_EQ(palette->color(QPalette::Highlight), QColor(61, 174, 233));
    EXPECT_EQ(palette->color(QPalette::HighlightedText), QColor(255, 255, 255));
}

TEST(DesktopColours, KdeValuesThatAreNoColoursAreLeftOut) {
    struct Case {
        const char* value;
        // nullopt means no palette at all: the group holds just this one value, so once it is
        // rejected nothing is left to name a colour.
        std::optional<QColor> face;
    } cases[] = {
        {"49,54,59", QColor(49, 54, 59)},
        {"49, 54, 59", QColor(49, 54, 59)},
        {"49,54,59,128", QColor(49, 54, 59)}, // KDE's alpha
        {"256,0,0", std::nullopt},
        {"-1,0,0", std::nullopt},
        {"49,54", std::nullopt},
        {"red", std::nullopt},
        {"", std::nullopt},
        {"1,2,3x", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const std::optional<QPalette> palette =
            vcl::qt::KdePalette(keyFile(std::string("[Colors:Button]\nBackgroundNormal=") + c.value + "\n"));
        // Past this line both optionals are filled or both are empty, so *c.face may be read
        // whenever there is a palette. A fourth number such as 128 is dropped, and since QColor
        // compares alpha too, the colour has to come out opaque.
        ASSERT_EQ(palette.has_value(), c.face.has_value());
        if (palette) {
            EXPECT_EQ(face(*palette), *c.face);
        }
    }
    // The window colour alone still names the face; the texts follow how light it is.
    const std::optional<QPalette> windowOnly =
        vcl::qt::KdePalette(keyFile("[Colors:Window]\nBackgroundNormal=20,20,20\n"));
    ASSERT_TRUE(windowOnly);
    EXPECT_EQ(face(*windowOnly), QColor(20, 20, 20));
    // No foreground is given, so the text colour is derived: 20,20,20 is dark and calls for white.
    EXPECT_EQ(windowOnly->color(QPalette::ButtonText), QColor(Qt::white));
}

TEST(DesktopColours, ThemeNamesSayDarkByTheirEnding) {
    struct Case {
        const char* name;
        ColourScheme scheme;
    } cases[] = {
        {"", ColourScheme::Unnamed},          {"Adwaita", ColourScheme::Light},
        {"Adwaita-dark", ColourScheme::Dark}, {"Breeze-Dark", ColourScheme::Dark},
        {"Yaru:dark", ColourScheme::Dark},    {"Darkroom", ColourScheme::Light},
        {"-dark", ColourScheme::Dark},        {"Adwaita-darker-blue", ColourScheme::Light},
    };
    // Only an ending set off by a separator counts, in either case: "Yaru:dark" and "Breeze-Dark"
    // are dark, while "Darkroom" and "Adwaita-darker-blue" merely contain the word. A name without
    // the ending is light, and only an empty one leaves the scheme unnamed.
    for (const Case& c : cases)
        EXPECT_EQ(vcl::qt::SchemeOfThemeName(c.name), c.scheme) << c.name;
}

} // namespace
