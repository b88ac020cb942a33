/*
 * Creates the widget peer for a control and copies the control's properties to it. MakePeer picks
 * the class by the control's dynamic type, then MirrorAll sends the changes one by one through the
 * virtual Mirror. A derived peer handles its own kinds of change and leaves the common ones to the
 * base.
 */
#include "control_peer.h"

#include "bevel_peers.h"
#include "button_peer.h"
#include "buttons.h"
#include "extctrls.h"
#include "fonts.h"
#include "image_peer.h"
#include "stdctrls.h"
#include "text_peers.h"

#include <algorithm>

namespace vcl::qt {

namespace {

// A control of a kind without a peer of its own: a plain area that holds its children.
class ContainerPeer : public PeerOf<QWidget, TControl> {
public:
    using PeerOf::PeerOf;
};

} // namespace

void ControlPeer::Mirror(Change what) {
    QWidget& widget = Widget();
    switch (what) {
    case Change::Bounds:
        // A negative model width or height becomes 0 here; the control keeps its own value.
        widget.setGeometry(control_.Left(), control_.Top(), std::max(0, control_.Width()),
                           std::max(0, control_.Height()));
        break;
    case Change::Visible:
        widget.setVisible(control_.Visible());
        break;
    case Change::Enabled:
        widget.setEnabled(control_.Enabled());
        break;
    case Change::Font:
        ApplyFont(widget, control_.Font());
        break;
    // MirrorAll sends every peer the same list, so a change that means nothing to this kind of
    // control, such as Glyph on a plain container, ends here quietly.
    default:
        break;
    }
}

// Needs a fully built peer, because Mirror and Widget are virtual. Visible goes last, so the
// widget is shown with its other properties already in place.
void ControlPeer::MirrorAll() {
    // Font before bounds, so that a label sized to its text measures with its own font.
    for (Change what : {Change::Font, Change::Caption, Change::Style, Change::Glyph, Change::Checked,
                        Change::Enabled, Change::Bounds, Change::Visible})
        Mirror(what);
}

// The returned pointer owns a widget that is also a Qt child of parent, so it must be released
// before parent is destroyed, or the widget would be deleted twice.
std::unique_ptr<ControlPeer> MakePeer(TControl& control, QWidget& parent) {
    if (auto* button = dynamic_cast<TButton*>(&control)) return std::make_unique<ButtonPeer>(*button, parent);
    if (auto* edit = dynamic_cast<TEdit*>(&control)) return std::make_unique<EditPeer>(*edit, parent);
    if (auto* box = dynamic_cast<TCheckBox*>(&control)) return std::make_unique<CheckBoxPeer>(*box, parent);
    if (auto* label = dynamic_cast<TLabel*>(&control)) return std::make_unique<LabelPeer>(*label, parent);
    if (auto* panel = dynamic_cast<TPanel*>(&control)) return std::make_unique<PanelPeer>(*panel, parent);
    if (auto* bevel = dynamic_cast<TBevel*>(&control)) return std::make_unique<BevelPeer>(*bevel, parent);
    if (auto* image = dynamic_cast<TImage*>(&control)) return std::make_unique<ImagePeer>(*image, parent);
    return std::make_unique<ContainerPeer>(control, parent);
}

} // namespace vcl::qt
