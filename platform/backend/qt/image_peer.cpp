/*
 * Paints an image control from a converted copy of its picture: Mirror renews the copy on a glyph
 * change, and paintEvent only draws it, so a repaint or a style change converts nothing.
 */
#include "image_peer.h"

#include "glyph.h"

#include <QPainter>

namespace vcl::qt {

void ImagePeer::Mirror(Change what) {
    switch (what) {
    case Change::Glyph:
        picture_ = PictureImage(model_.Picture());
        update();
        break;
    case Change::Style:
        update();
        break;
    default:
        ControlPeer::Mirror(what);
        break;
    }
}

void ImagePeer::paintEvent(QPaintEvent* /*event*/) {
    if (picture_.isNull()) return;
    QPainter painter(this);
    if (model_.Stretch()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(rect(), picture_);
    } else {
        painter.drawImage(QPoint(0, 0), picture_);
    }
}

} // namespace vcl::qt
