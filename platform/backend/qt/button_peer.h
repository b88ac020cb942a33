// Push buttons and glyph buttons. Enter and Esc are the form window's business, so the button
// never makes itself a default button; a click goes to the control's Click.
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
    void paintEvent(QPaintEvent* event) override;

private:
    // The glyph to paint: the bitmap's, else the style's OK or Cancel picture for those kinds.
    QPixmap glyph() const;

    QPixmap glyph_; // the bitmap's, converted once per change
};

} // namespace vcl::qt
