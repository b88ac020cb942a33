/*
 * Turns what the desktop says about its look into one finished palette. ChoosePalette ranks the
 * sources and stops at the first that decides. A source that yields just light or dark ends in one
 * of two fixed sets of greys, while KDE's own colours are parsed by kdeColour and filled out to a
 * whole palette by paletteOf. An Unnamed scheme or a nullopt means "says nothing" and passes the
 * choice on, so a malformed colour counts as an absent one. Nothing is kept between calls.
 */
#include "desktop_colours.h"

#include "bevel_peers.h"
#include "fonts.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

namespace vcl::qt {

namespace {

// `end` must be given in lower case, since only the characters of `text` are lowered:
// "Adwaita-Dark" ends with "-dark", but an `end` of "-Dark" would match nothing.
bool endsWithNoCase(std::string_view text, std::string_view end) {
    // Without this the start of the compared range would lie before the text.
    if (text.size() < end.size()) return false;
    return std::equal(
        end.begin(), end.end(), text.end() - static_cast<std::ptrdiff_t>(end.size()),
        [](char lower, char c) { return std::tolower(static_cast<unsigned char>(c)) == lower; });
}

// "r,g,b" with each part 0 to 255; KDE also writes "r,g,b,a", whose alpha is left out.
std::optional<QColor> kdeColour(const win16::KeyFile& file, std::string_view group, std::string_view key) {
    const std::optional<std::string_view> value = file.value(group, key);
    if (!value) return std::nullopt;
    std::array<int, 3> parts{};
    const char* at = value->data();
    const char* end = value->data() + value->size();
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // from_chars skips no blanks itself, so "239, 240, 241" needs this.
        while (at != end && *at == ' ')
            ++at;
        const auto [next, error] = std::from_chars(at, end, parts[i]);
        // An empty part, a number too large for int and one such as 256 all refuse the whole
        // colour; no part is clamped.
        if (error != std::errc{} || parts[i] < 0 || parts[i] > 255) return std::nullopt;
        at = next;
        while (at != end && *at == ' ')
            ++at;
        if (i + 1 < parts.size()) {
            if (at == end || *at != ',') return std::nullopt;
            ++at;
        }
    }
    // After blue only the end or a comma may follow: "1,2,3,255" is taken, "1,2,3x" is not.
    if (at != end && *at != ',') return std::nullopt;
    return QColor(parts[0], parts[1], parts[2]);
}

// The disabled texts halfway between text and face, as greyed text shows on any face.
QColor between(const QColor& a, const QColor& b) {
    // Whole-number division rounds down: 238 and 53 give 145.
    return QColor((a.red() + b.red()) / 2, (a.green() + b.green()) / 2, (a.blue() + b.blue()) / 2);
}

QPalette paletteOf(const QColor& face, const QColor& text, const QColor& base, const QColor& baseText,
                   const QColor& highlight, const QColor& highlightText) {
    // The constructor fills each role from the face; the calls below replace those that must
    // differ.
    QPalette palette(face, face);
    // Lightening multiplies the brightness, so a dark face needs the larger factor for its light
    // edge to show.
    palette.setColor(QPalette::Light, face.lightness() > 128 ? face.lighter(150) : face.lighter(170));
    palette.setColor(QPalette::Dark, face.darker(200));
    palette.setColor(QPalette::Mid, face.darker(130));
    palette.setColor(QPalette::Shadow, face.darker(300));
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText})
        palette.setColor(role, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, between(base, face));
    palette.setColor(QPalette::Text, baseText);
    palette.setColor(QPalette::Highlight, highlight);
    palette.setColor(QPalette::HighlightedText, highlightText);
    palette.setColor(QPalette::ToolTipBase, base);
    palette.setColor(QPalette::ToolTipText, baseText);
    palette.setColor(QPalette::PlaceholderText, between(baseText, base));
    // Must come after the calls without a group: those set the role for all groups and would
    // overwrite the disabled colours.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, between(text, face));
    palette.setColor(QPalette::Disabled, QPalette::Text, between(baseText, base));
    return palette;
}

} // namespace

QPalette WindowsGreys() {
    QPalette palette(QColor(0xC0, 0xC0, 0xC0));
    palette.setColor(QPalette::Light, BevelLight);
    palette.setColor(QPalette::Dark, BevelShadow);
    return palette;
}

QPalette DarkGreys() {
    return paletteOf(QColor(0x35, 0x35, 0x35), QColor(0xEE, 0xEE, 0xEC), QColor(0x2D, 0x2D, 0x2D),
                     QColor(0xEE, 0xEE, 0xEC), QColor(0x15, 0x53, 0x9E), QColor(0xFF, 0xFF, 0xFF));
}

ColourScheme SchemeOfThemeName(std::string_view name) {
    if (name.empty()) return ColourScheme::Unnamed;
    // Only the end of the name counts: "Darkly" is light.
    return endsWithNoCase(name, "-dark") || endsWithNoCase(name, ":dark") ? ColourScheme::Dark
                                                                          : ColourScheme::Light;
}

ColourScheme SchemeOfAnnouncement(const AnnouncedSettings& announced) {
    const ColourScheme named = SchemeOfThemeName(announced.theme.value_or(""));
    // Either sign of dark is enough: "Adwaita-dark" stays dark even with a preference of 0.
    if (named == ColourScheme::Dark || announced.preferDark.value_or(0) != 0) return ColourScheme::Dark;
    // Tests that the preference is present, not its value: a 0 with no theme name gives Light, not
    // Unnamed.
    if (named == ColourScheme::Light || announced.preferDark) return ColourScheme::Light;
    return ColourScheme::Unnamed;
}

ColourScheme SchemeOfGtkSettings(const win16::KeyFile& settings) {
    const std::optional<std::string_view> prefer =
        settings.value("Settings", "gtk-application-prefer-dark-theme");
    // The match is exact; a key present with another value, such as "0", still counts as an answer
    // and leads to Light below unless the theme's name is dark.
    const bool preferDark = prefer && (*prefer == "1" || *prefer == "true");
    const ColourScheme named =
        SchemeOfThemeName(settings.string("Settings", "gtk-theme-name").value_or(std::string()));
    if (preferDark || named == ColourScheme::Dark) return ColourScheme::Dark;
    if (prefer || named == ColourScheme::Light) return ColourScheme::Light;
    return ColourScheme::Unnamed;
}

std::optional<QPalette> KdePalette(const win16::KeyFile& kdeglobals) {
    auto colour = [&](std::string_view group, std::string_view key) {
        return kdeColour(kdeglobals, group, key);
    };
    const std::optional<QColor> window = colour("Colors:Window", "BackgroundNormal");
    const std::optional<QColor> button = colour("Colors:Button", "BackgroundNormal");
    if (!window && !button) return std::nullopt;
    const QColor face = button.value_or(*window);
    // The colour that contrasts with the face, so white on a dark one: a lightness of 53 gives
    // white, 192 gives black.
    const QColor dark = face.lightness() < 128 ? QColor(Qt::white) : QColor(Qt::black);
    const QColor text = colour("Colors:Button", "ForegroundNormal")
                            .value_or(colour("Colors:Window", "ForegroundNormal").value_or(dark));
    // Falls back from the view's background to the window's, then to the face.
    const QColor base = colour("Colors:View", "BackgroundNormal").value_or(window.value_or(face));
    const QColor baseText = colour("Colors:View", "ForegroundNormal").value_or(text);
    // Where no selection colours are named, the selection is the face inverted: contrast colour
    // behind, face colour for the text.
    QPalette palette =
        paletteOf(face, text, base, baseText, colour("Colors:Selection", "BackgroundNormal").value_or(dark),
                  colour("Colors:Selection", "ForegroundNormal").value_or(face));
    // Dialogs and the menu keep the window colour where KDE names one of its own.
    if (window) palette.setColor(QPalette::Window, *window);
    if (const std::optional<QColor> windowText = colour("Colors:Window", "ForegroundNormal"))
        palette.setColor(QPalette::WindowText, *windowText);
    // paletteOf has already given tips the base colours, so a missing tip key leaves those in
    // place.
    if (const std::optional<QColor> tip = colour("Colors:Tooltip", "BackgroundNormal"))
        palette.setColor(QPalette::ToolTipBase, *tip);
    if (const std::optional<QColor> tipText = colour("Colors:Tooltip", "ForegroundNormal"))
        palette.setColor(QPalette::ToolTipText, *tipText);
    return palette;
}

QPalette ChoosePalette(const LookSources& sources) {
    if (sources.theme) return *sources.theme;
    auto byScheme = [](ColourScheme scheme) {
        return scheme == ColourScheme::Dark ? DarkGreys() : WindowsGreys();
    };
    // Once the portal names a scheme, the announcement and GTK's settings are not consulted.
    if (sources.portal != ColourScheme::Unnamed) {
        // KDE's colours count only if their button face is on the portal's side of 128: with Dark
        // asked for, a face of lightness 240 is passed over for the dark greys.
        if (sources.kdeglobals)
            if (std::optional<QPalette> kde = KdePalette(*sources.kdeglobals);
                kde &&
                (kde->color(QPalette::Button).lightness() < 128) == (sources.portal == ColourScheme::Dark))
                return *kde;
        return byScheme(sources.portal);
    }
    if (const ColourScheme announced = SchemeOfAnnouncement(sources.announced);
        announced != ColourScheme::Unnamed)
        return byScheme(announced);
    // A file without a usable face colour does not end the search; GTK's settings are tried next.
    if (sources.kdeglobals)
        if (std::optional<QPalette> kde = KdePalette(*sources.kdeglobals)) return *kde;
    if (sources.gtkSettings)
        if (const ColourScheme gtk = SchemeOfGtkSettings(*sources.gtkSettings); gtk != ColourScheme::Unnamed)
            return byScheme(gtk);
    return WindowsGreys();
}

} // namespace vcl::qt
