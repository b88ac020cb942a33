// The widget that mirrors one control of the model. A peer holds no state of its own beyond what
// Qt needs to draw: every property comes from the control, and whatever the user does goes back to
// the control (click, typed text) without being echoed.
#pragma once

#include "backend.h"

#include <QEvent>
#include <QWidget>

#include <memory>

namespace vcl {
class TControl;
}

namespace vcl::qt {

class ControlPeer {
public:
    explicit ControlPeer(TControl& control) : control_(control) {}
    virtual ~ControlPeer() = default;
    ControlPeer(const ControlPeer&) = delete;
    ControlPeer& operator=(const ControlPeer&) = delete;

    TControl& Control() const { return control_; }
    virtual QWidget& Widget() = 0;

    // Brings the widget in line with what changed on the control. The base handles what every
    // control has: bounds, visibility, enabled state and font.
    virtual void Mirror(Change what);
    // Every property, for a new peer.
    void MirrorAll();

private:
    TControl& control_;
};

// A peer that is a widget of type W for a control of type C.
template <class W, class C> class PeerOf : public W, public ControlPeer {
public:
    PeerOf(C& control, QWidget& parent) : W(&parent), ControlPeer(control), model_(control) {}
    QWidget& Widget() override { return *this; }

protected:
    // A text colour that follows the face (ApplyFont) is chosen again for the desktop's new palette,
    // which reaches a child widget as its own palette's change. Choosing the same again is no change.
    void changeEvent(QEvent* event) override {
        W::changeEvent(event);
        if (event->type() == QEvent::PaletteChange) Mirror(Change::Font);
    }

    C& model_;
};

// The peer of the control's kind, a child of `parent`. Not yet mirrored: call MirrorAll.
std::unique_ptr<ControlPeer> MakePeer(TControl& control, QWidget& parent);

} // namespace vcl::qt
