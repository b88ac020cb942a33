#include "window_icon.h"

#include "forms.h"
#include "shell/icons.h"
#include "win16.h"

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>

namespace vcl::qt {

namespace {

// The sizes that desktops ask a window for: a caption (16), a taskbar (32, 48), a switcher and a
// screen of two device pixels per pixel (64, 128). Made once from the program's icon as its
// hicolor files are: whole and one-and-a-half multiples by the pixel, keeping the drawing sharp,
// and 16 averaged down.
constexpr int windowIconSides[] = {16, 32, 48, 64, 128};

QIcon iconInEverySize(const QImage& icon) {
    QIcon sizes;
    for (const int side : windowIconSides) {
        const Qt::TransformationMode mode =
            side < icon.width() ? Qt::SmoothTransformation : Qt::FastTransformation;
        sizes.addPixmap(QPixmap::fromImage(side == icon.width() && side == icon.height()
                                               ? icon
                                               : icon.scaled(side, side, Qt::IgnoreAspectRatio, mode)));
    }
    return sizes;
}

} // namespace

void UseProgramIconForWindows() {
    if (!QGuiApplication::windowIcon().isNull()) return;
    const win16::HICON icon =
        win16::ExtractIcon(win16::GetModuleHandle(nullptr), TApplication::ExeName().c_str(), 0);
    if (const win16::IconImage* image = win16::GetIconImage(icon)) {
        // ARGB values, rows top-down: Qt's own 32-bit layout. Copied before the handle goes.
        const QImage pixels(reinterpret_cast<const uchar*>(image->pixels.data()), image->width, image->height,
                            image->width * 4, QImage::Format_ARGB32);
        QGuiApplication::setWindowIcon(iconInEverySize(pixels.copy()));
    }
    win16::DestroyIcon(icon);
}

} // namespace vcl::qt
