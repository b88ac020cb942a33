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

#include <memory>

namespace vcl::qt {

namespace {

// The sizes that desktops ask a window for: a caption (16), a taskbar (32, 48), a switcher and a
// screen of two device pixels per pixel (64, 128).
const QList<QSize> windowIconSizes{{16, 16}, {32, 32}, {48, 48}, {64, 64}, {128, 128}};

// The program's icon in every size a window is asked for, made from its one image when a window
// takes it, as its hicolor files are made: larger by whole and half pixels, keeping the drawing
// sharp, smaller averaged down. Only that image is kept: the sizes cost their memory only while a
// window hands them to the window system.
class ProgramIconEngine : public QIconEngine {
public:
    explicit ProgramIconEngine(QImage image) : image_(std::move(image)) {}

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
        if (size == image_.size()) return image_;
        const bool smaller = size.width() < image_.width() || size.height() < image_.height();
        return image_.scaled(size, Qt::IgnoreAspectRatio,
                             smaller ? Qt::SmoothTransformation : Qt::FastTransformation);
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
