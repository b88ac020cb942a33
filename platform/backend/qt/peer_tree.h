// The peers of a form's controls: one widget per control, each inside its parent control's widget
// (the form's window for the form's own children), made when first needed and dropped with their
// controls.
#pragma once

#include "control_peer.h"

#include <memory>
#include <unordered_map>
#include <vector>

class QObject;
class QWidget;

namespace vcl {
class TControl;
class TForm;
class TWinControl;
} // namespace vcl

namespace vcl::qt {

class PeerTree {
public:
    // `window` holds the form's own children; `events` watches every peer's widget.
    PeerTree(TForm& form, QWidget& window, QObject& events);
    ~PeerTree();
    PeerTree(const PeerTree&) = delete;
    PeerTree& operator=(const PeerTree&) = delete;

    bool Has(const TControl& control) const { return peerOf_.contains(&control); }
    // The control's peer, made (with its parents' peers) and fully mirrored when it has none yet.
    ControlPeer& PeerFor(TControl& control);
    // Peers for every control of the form that has none yet.
    void MakeAll();
    // Drops the peers of a control that is going away, and those of its children first.
    void Forget(const TControl& control);
    // Null for a control without a peer.
    QWidget* WidgetFor(const TControl& control) const;
    // The control whose widget is `object` or holds it; null when none does.
    TControl* ControlOf(const QObject* object) const;
    // Tab moves through the controls that stop the tab, by their tab order inside each parent.
    void ApplyTabOrder() const;

private:
    void makeBelow(const TWinControl& parent);

    TForm& form_;
    QWidget& window_;
    QObject& events_;
    std::vector<std::unique_ptr<ControlPeer>> peers_; // in making order: a parent before its children
    std::unordered_map<const TControl*, ControlPeer*> peerOf_;
    std::unordered_map<const QObject*, TControl*> controlOf_;
};

} // namespace vcl::qt
