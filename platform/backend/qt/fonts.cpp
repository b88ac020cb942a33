#include "fonts.h"

#include "text.h"

#include <QPalette>
#include <QStringList>
#include <QWidget>

#include <algorithm>

namespace vcl::qt {

namespace {

// Families in the order they are tried, so a missing font falls back without enumerating the
// system's fonts first.
QStringList familiesFor(std::string_view name) {
    if (name == "System")
        return {QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic"), QStringLiteral("sans-serif")};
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
    result.setPixelSize(std::max(1, font.Height));
    result.setBold(font.Bold);
    result.setItalic(font.Italic);
    return result;
}

QColor ToQColor(TColor color) {
    return QColor::fromRgba(color);
}

void ApplyFont(QWidget& widget, const TFont& font) {
    widget.setFont(ToQFont(font));
    QPalette palette = widget.palette();
    const QColor color = ToQColor(font.Color);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
            palette.setColor(group, role, color);
    widget.setPalette(palette);
}

} // namespace vcl::qt
