// Push buttons and glyph buttons. Enter and Esc are the form's business, so the button never makes
// itself a default button; a click goes to the control's Click. A mouse click runs the control's
// Click before the button is painted up again: the released look follows on the loop's next paint,
// and a launch does not wait for a round trip to the display.
#pragma once

#include "control_peer.h"
#include "stdctrls.h"

#include <QPixmap>
#include <QPushButton>

namespace vcl::qt {

class ButtonPeer : public PeerOf<QPushButton, TButton> {
public:
    ButtonPeer(TButton& button, QWidget& parent);
    void Mirror(Change what) override;

protected:
    // A click anywhere in the button's rectangle presses it, not only on the face that the style
    // draws inside it.
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The name that assistive technology reads: the caption, else the hint.
    void mirrorAccessibleName();
    // The glyph to paint: the bitmap's, else the style's OK or Cancel picture for those kinds.
    QPixmap glyph() const;

    QPixmap glyph_; // the bitmap's, converted once per change
};

} // namespace vcl::qt
