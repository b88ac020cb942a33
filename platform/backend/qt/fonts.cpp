#include "fonts.h"

#include "text.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLocale>
#include <QPalette>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace vcl::qt {

namespace {

// Families in the order they are tried, so a missing font falls back without enumerating the
// system's fonts first.
QStringList familiesFor(std::string_view name) {
    if (name == "System") {
        // IPA P Gothic draws Japanese and Latin text as the original's System font did; its
        // Cyrillic is full width and it has neither Hangul nor the simplified Han forms, so a bar
        // speaking such a language takes the desktop's sans-serif, which fontconfig picks for it.
        // Cyrillic in the metrics of Windows' Arial, where its words fit the original's controls.
        const QLocale::Script script = QLocale().script();
        if (script == QLocale::CyrillicScript)
            return {QStringLiteral("Liberation Sans"), QStringLiteral("Arial"), QStringLiteral("sans-serif")};
        if (script != QLocale::LatinScript && script != QLocale::AnyScript &&
            script != QLocale::JapaneseScript)
            return {QStringLiteral("sans-serif")};
        return {QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic"), QStringLiteral("sans-serif")};
    }
    if (name == "Times New Roman")
        return {QStringLiteral("Liberation Serif"), QStringLiteral("Times New Roman"),
                QStringLiteral("serif")};
    const QString family = ShownText(name, "a font name");
    if (family.isEmpty()) return {QStringLiteral("sans-serif")};
    return {family, QStringLiteral("sans-serif")};
}

} // namespace

QFont ToQFont(const TFont& font) {
    QFont result;
    const QStringList families = familiesFor(font.Name);
    result.setFamily(families.front());
    result.setFamilies(families);
    result.setStyleHint(font.Name == "Times New Roman" ? QFont::Serif : QFont::SansSerif);
    // Qt refuses a pixel size of zero or less and leaves the size as it was, so a Height of 0 or
    // -12 becomes 1.
    result.setPixelSize(std::max(1, font.Height));
    result.setBold(font.Bold);
    result.setItalic(font.Italic);
    return result;
}

QColor ToQColor(TColor color) {
    return QColor::fromRgba(color);
}

QColor ToQColor(TColor color, const QPalette& palette) {
    switch (color) {
    case clBtnFace:
        return palette.color(QPalette::Window);
    case clWindowText:
        return palette.color(QPalette::WindowText);
    default:
        return QColor::fromRgba(color);
    }
}

void ApplyFont(QWidget& widget, const TFont& font) {
    widget.setFont(ToQFont(font));
    // The desktop's text colour: the widget's texts follow the application's palette, also when
    // the desktop changes it.
    const bool darkFace = QApplication::palette().color(QPalette::Window).lightness() < 128;
    if (font.Color == clWindowText || (font.Color == clBlack && darkFace)) {
        if (widget.testAttribute(Qt::WA_SetPalette)) widget.setPalette(QPalette());
        return;
    }
    QPalette palette = widget.palette();
    const QColor color = ToQColor(font.Color);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
            palette.setColor(group, role, color);
    widget.setPalette(palette);
}

void LoadFontsOf(const QWidget& window) {
    std::vector<QFont> fonts{window.font()};
    // Equal fonts are kept once, starting with the window's own: ten buttons that share the
    // window's font add nothing to the list.
    for (const QWidget* widget : window.findChildren<QWidget*>())
        if (std::find(fonts.begin(), fonts.end(), widget->font()) == fonts.end())
            fonts.push_back(widget->font());
    // Asking for a metric loads the font's engine into the application's font cache.
    for (const QFont& font : fonts)
        QFontMetrics(font).leading();
}

} // namespace vcl::qt
