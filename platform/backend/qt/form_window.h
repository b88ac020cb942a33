// One top-level window per form: the form's client area, with the peers of its controls inside.
// The window turns what the desktop does into the form's messages (activation, close), Enter and
// Esc into clicks of the form's buttons, and a move by the user into the form's position.
#pragma once

#include "backend.h"
#include "control_peer.h"

#include <QPoint>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QHelpEvent;

namespace vcl {
class TForm;
class TWinControl;
} // namespace vcl

namespace vcl::qt {

class FormWindow : public QWidget {
public:
    // Mirrors the form and all its controls; the window stays hidden until ShowModeless.
    explicit FormWindow(TForm& form);
    ~FormWindow() override;

    TForm& Form() const { return form_; }
    // Puts the window where the form says and shows it; a shown window comes to the front.
    void ShowModeless();
    // `control` is the form or one of its controls.
    void Mirror(TControl& control, Change what);
    // Null for a control that is not on this form.
    QWidget* WidgetFor(const TControl& control) const;
    // Drops the peers of a control that is going away, and those of its children first.
    void Forget(const TControl& control);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    // Files dragged from a file manager: a drop becomes the form window's WM_DROPFILES.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void mirrorForm(Change what);
    // The control's peer, made (with its parents' peers) when it has none yet.
    ControlPeer& peerFor(TControl& control);
    void mirrorTree(const TWinControl& parent);
    void applyTabOrder();
    void focusActiveControl();
    // Places the client area where the form's frame puts it, with or without a frame.
    void place();
    void applyFlags(Qt::WindowFlags flags);
    void settled();
    void showHint(QHelpEvent& event, const TControl& control, QWidget& widget);
    void pressEnter();
    void pressEscape();
    TControl* controlOf(QObject* object) const;

    TForm& form_;
    std::vector<std::unique_ptr<ControlPeer>> peers_; // in making order: a parent before its children
    std::unordered_map<const TControl*, ControlPeer*> peerOf_;
    std::unordered_map<const QObject*, TControl*> controlOf_;
    // Where the client area was last put. Moves while `settle_` runs are the window system
    // following that placement (its notices may lag behind a newer one), not the user.
    QPoint placed_;
    QTimer settle_;
    bool corrected_ = false;
    std::string badHint_; // the last hint that could not be shown, reported once
};

} // namespace vcl::qt
