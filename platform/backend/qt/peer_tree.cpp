/*
 * Keeps one peer per control, with maps from control to peer and from widget back to control.
 * PeerFor builds on demand and makes the parent's peer first, so the owning vector holds parents
 * ahead of their children. Teardown runs the other way, because a Qt parent widget deletes its
 * child widgets. A peer enters and leaves both maps and the vector together.
 */
#include "peer_tree.h"

#include "forms.h"

#include <QWidget>

#include <algorithm>

namespace vcl::qt {

PeerTree::PeerTree(TForm& form, QWidget& window, QObject& events)
    : form_(form), window_(window), events_(events) {}

PeerTree::~PeerTree() {
    // Children go before their parents, so no peer is deleted twice (by its parent widget first).
    while (!peers_.empty())
        peers_.pop_back();
}

ControlPeer& PeerTree::PeerFor(TControl& control) {
    if (const auto found = peerOf_.find(&control); found != peerOf_.end()) return *found->second;
    TWinControl* parent = control.Parent();
    // The recursion ends at the form, or at a control without a parent; their widgets go straight
    // into the window.
    QWidget& parentWidget = parent == nullptr || parent == &form_ ? window_ : PeerFor(*parent).Widget();
    std::unique_ptr<ControlPeer> made = MakePeer(control, parentWidget);
    ControlPeer& peer = *made;
    peers_.push_back(std::move(made));
    peerOf_.emplace(&control, &peer);
    controlOf_.emplace(&peer.Widget(), &control);
    peer.Widget().installEventFilter(&events_);
    // A widget that Tab would reach although its control has TabStop off is left focusable by
    // click alone.
    if (const auto* winControl = dynamic_cast<const TWinControl*>(&control);
        winControl != nullptr && !winControl->TabStop() && (peer.Widget().focusPolicy() & Qt::TabFocus))
        peer.Widget().setFocusPolicy(Qt::ClickFocus);
    // Comes after the registration in both maps, so a lookup during the mirroring finds this peer
    // instead of making a second one.
    peer.MirrorAll();
    return peer;
}

void PeerTree::MakeAll() {
    makeBelow(form_);
}

void PeerTree::makeBelow(const TWinControl& parent) {
    for (TControl* child : parent.Controls()) {
        PeerFor(*child);
        if (const auto* container = dynamic_cast<const TWinControl*>(child)) makeBelow(*container);
    }
}

void PeerTree::Forget(const TControl& control) {
    // The children are searched even when the control itself has no peer, hence the early return
    // only after this loop.
    if (const auto* parent = dynamic_cast<const TWinControl*>(&control))
        for (const TControl* child : parent->Controls())
            Forget(*child);
    const auto found = peerOf_.find(&control);
    if (found == peerOf_.end()) return;
    ControlPeer* peer = found->second;
    // The key is the widget's address, which must be read before erase_if destroys the peer.
    controlOf_.erase(&peer->Widget());
    peerOf_.erase(found);
    std::erase_if(peers_, [peer](const std::unique_ptr<ControlPeer>& p) { return p.get() == peer; });
}

QWidget* PeerTree::WidgetFor(const TControl& control) const {
    const auto found = peerOf_.find(&control);
    return found == peerOf_.end() ? nullptr : &found->second->Widget();
}

TControl* PeerTree::ControlOf(const QObject* object) const {
    // Climbs the Qt parents, so an inner part of a composite widget resolves to its control; the
    // window itself gives null.
    for (; object != nullptr && object != &window_; object = object->parent())
        if (const auto found = controlOf_.find(object); found != controlOf_.end()) return found->second;
    return nullptr;
}

void PeerTree::ApplyTabOrder() const {
    std::vector<QWidget*> chain;
    auto collect = [&](auto& self, const TWinControl& parent) -> void {
        std::vector<const TWinControl*> children;
        for (const TControl* child : parent.Controls())
            if (const auto* winControl = dynamic_cast<const TWinControl*>(child))
                children.push_back(winControl);
        // Sorts within one parent only: a panel of order 0 has its children visited before a
        // sibling button of order 1. Equal orders keep the order of Controls().
        std::stable_sort(children.begin(), children.end(), [](const TWinControl* a, const TWinControl* b) {
            return a->TabOrder() < b->TabOrder();
        });
        for (const TWinControl* child : children) {
            if (QWidget* widget = WidgetFor(*child); widget != nullptr && child->TabStop())
                chain.push_back(widget);
            // Runs for a container that does not stop the tab as well, so its children still join
            // the chain.
            self(self, *child);
        }
    };
    collect(collect, form_);
    for (std::size_t i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

} // namespace vcl::qt
