#include "window_icon.h"

#include "forms.h"
#include "shell/icons.h"
#include "win16.h"

#include <QGuiApplication>
#include <QIcon>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <array>
#include <memory>

namespace vcl::qt {

namespace {

// The sizes that desktops ask a window for: a caption (16), a taskbar (32, 48), a switcher and a
// screen of two device pixels per pixel (64, 128).
const QList<QSize> windowIconSizes{{16, 16}, {32, 32}, {48, 48}, {64, 64}, {128, 128}};

// `image` (premultiplied) at `size`: larger by repeating whole pixels, as its hicolor files are
// made, keeping the drawing sharp; smaller by the average of the pixels each one covers. Done here on
// the calling thread: Qt's own scaling hands larger images to a pool of threads, which would stay
// behind for half a minute, each with a stack and a heap of its own, for a few icons.
QImage scaledIcon(const QImage& image, const QSize& size) {
    QImage scaled(size, QImage::Format_ARGB32_Premultiplied);
    const int sw = image.width(), sh = image.height(), dw = size.width(), dh = size.height();
    for (int y = 0; y < dh; ++y) {
        auto* line = reinterpret_cast<QRgb*>(scaled.scanLine(y));
        const int top = y * sh / dh, bottom = std::max(top + 1, (y + 1) * sh / dh);
        for (int x = 0; x < dw; ++x) {
            const int left = x * sw / dw, right = std::max(left + 1, (x + 1) * sw / dw);
            if (dw >= sw && dh >= sh) {
                line[x] = reinterpret_cast<const QRgb*>(image.constScanLine(top))[left];
                continue;
            }
            std::array<unsigned, 4> sum{};
            for (int sy = top; sy < bottom; ++sy)
                for (int sx = left; sx < right; ++sx) {
                    const QRgb pixel = reinterpret_cast<const QRgb*>(image.constScanLine(sy))[sx];
                    sum[0] += qAlpha(pixel), sum[1] += qRed(pixel), sum[2] += qGreen(pixel),
                        sum[3] += qBlue(pixel);
                }
            const unsigned count = static_cast<unsigned>((bottom - top) * (right - left));
            line[x] = qRgba(static_cast<int>(sum[1] / count), static_cast<int>(sum[2] / count),
                            static_cast<int>(sum[3] / count), static_cast<int>(sum[0] / count));
        }
    }
    return scaled;
}

// The program's icon in every size a window is asked for, made from its one image when a window
// takes it. Only that image is kept: the sizes cost their memory only while a window hands them to
// the window system.
class ProgramIconEngine : public QIconEngine {
public:
    explicit ProgramIconEngine(QImage image)
        : image_(image.convertToFormat(QImage::Format_ARGB32_Premultiplied)) {}

    QIconEngine* clone() const override { return std::make_unique<ProgramIconEngine>(image_).release(); }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return windowIconSizes; }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override {
        return QPixmap::fromImage(scaled(size));
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override {
        painter->drawImage(rect, scaled(rect.size()));
    }

private:
    QImage scaled(const QSize& size) const {
        if (size == image_.size() || size.isEmpty()) return image_;
        return scaledIcon(image_, size);
    }

    QImage image_;
};

} // namespace

void UseProgramIconForWindows() {
    if (!QGuiApplication::windowIcon().isNull()) return;
    const win16::HICON icon =
        win16::ExtractIcon(win16::GetModuleHandle(nullptr), TApplication::ExeName().c_str(), 0);
    if (const win16::IconImage* image = win16::GetIconImage(icon)) {
        // ARGB values, rows top-down: Qt's own 32-bit layout. Copied before the handle goes.
        const QImage pixels(reinterpret_cast<const uchar*>(image->pixels.data()), image->width, image->height,
                            image->width * 4, QImage::Format_ARGB32);
        // The icon owns its engine.
        QGuiApplication::setWindowIcon(QIcon(std::make_unique<ProgramIconEngine>(pixels.copy()).release()));
    }
    win16::DestroyIcon(icon);
}

} // namespace vcl::qt
