/*
 * Takes icon 0 of the running executable and makes it Qt's application-wide window icon.
 */
#include "window_icon.h"

#include "forms.h"
#include "shell/icons.h"
#include "win16.h"

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>

namespace vcl::qt {

void UseProgramIconForWindows() {
    // An icon already set, by whatever caller, ends the call here. When no image is found below,
    // Qt's icon stays null and the next call tries again.
    if (!QGuiApplication::windowIcon().isNull()) return;
    const win16::HICON icon =
        win16::ExtractIcon(win16::GetModuleHandle(nullptr), TApplication::ExeName().c_str(), 0);
    if (const win16::IconImage* image = win16::GetIconImage(icon)) {
        // ARGB values, rows top-down: Qt's own 32-bit layout. Copied before the handle goes.
        const QImage pixels(reinterpret_cast<const uchar*>(image->pixels.data()), image->width, image->height,
                            image->width * 4, QImage::Format_ARGB32);
        QGuiApplication::setWindowIcon(QIcon(QPixmap::fromImage(pixels.copy())));
    }
    win16::DestroyIcon(icon);
}

} // namespace vcl::qt
