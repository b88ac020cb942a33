/*
 * Sets the application-wide style, palette and font, giving the palette's Light and Dark roles the
 * same colours that DrawBevel paints with.
 */
#include "desktop_look.h"

#include "bevel_peers.h"
#include "fonts.h"

#include <QApplication>
#include <QPalette>

namespace vcl::qt {

void ApplyDesktopLook() {
    QApplication::setStyle(QStringLiteral("Fusion"));
    QPalette palette(ToQColor(clBtnFace));
    palette.setColor(QPalette::Light, BevelLight);
    palette.setColor(QPalette::Dark, BevelShadow);
    QApplication::setPalette(palette);
    QApplication::setFont(ToQFont(TFont{}));
}

} // namespace vcl::qt
