// Panels and bevels, drawn with the 1-pixel bevels of Windows 3.1: raised is light at the top and
// left and dark at the bottom and right, lowered the reverse.
#pragma once

#include "control_peer.h"
#include "extctrls.h"

#include <QColor>
#include <QPalette>
#include <QRect>

class QPainter;

namespace vcl::qt {

// The Windows greys' bevel colours; a bevel is drawn in its palette's Light and Dark.
inline const QColor BevelLight{0xFF, 0xFF, 0xFF};
inline const QColor BevelShadow{0x80, 0x80, 0x80};

// One bevel along the inside of `rect`, in the palette's light and dark.
void DrawBevel(QPainter& painter, const QRect& rect, TPanelBevel bevel, const QPalette& palette);

// The outer bevel along the edge, the inner one inside it, and the caption centred.
class PanelPeer : public PeerOf<QWidget, TPanel> {
public:
    PanelPeer(TPanel& panel, QWidget& parent);
    void Mirror(Change what) override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class BevelPeer : public PeerOf<QWidget, TBevel> {
public:
    using PeerOf::PeerOf;
    void Mirror(Change what) override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace vcl::qt
