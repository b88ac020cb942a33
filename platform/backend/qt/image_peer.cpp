#include "image_peer.h"

#include "glyph.h"

#include <QPainter>

namespace vcl::qt {

void ImagePeer::Mirror(Change what) {
    switch (what) {
    case Change::Glyph:
    case Change::Style:
        update();
        break;
    default:
        ControlPeer::Mirror(what);
        break;
    }
}

void ImagePeer::paintEvent(QPaintEvent* /*event*/) {
    // Converted at each paint: the system colours in it are the palette's of now.
    const QImage picture = PictureImage(model_.Picture(), palette());
    if (picture.isNull()) return;
    QPainter painter(this);
    if (model_.Stretch()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(rect(), picture);
    } else {
        painter.drawImage(QPoint(0, 0), picture);
    }
}

} // namespace vcl::qt
