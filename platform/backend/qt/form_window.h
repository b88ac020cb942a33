// One top-level window per form: the form's client area, with the peers of its controls inside.
// The window turns what the desktop does into the form's messages (activation, close), delivers
// Enter and Esc to the form, and shows hints; where it goes is its placement's business, drops are
// posted to the form's window.
#pragma once

#include "backend.h"
#include "peer_tree.h"
#include "window_placement.h"

#include <QWidget>

#include <string>

class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QHelpEvent;

namespace vcl {
class TForm;
}

namespace vcl::qt {

class FormWindow : public QWidget {
public:
    // Mirrors the form and all its controls; the window stays hidden until ShowModeless.
    explicit FormWindow(TForm& form);

    TForm& Form() const { return form_; }
    // Puts the window where the form says and shows it; a shown window comes to the front.
    void ShowModeless();
    // `control` is the form or one of its controls.
    void Mirror(TControl& control, Change what);
    // Null for a control that is not on this form.
    QWidget* WidgetFor(const TControl& control) const;
    // Drops the peers of a control that is going away, and those of its children first.
    void Forget(const TControl& control) { peers_.Forget(control); }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void mirrorForm(Change what);
    void focusActiveControl();
    void showHint(QHelpEvent& event, const TControl& control, QWidget& widget);

    TForm& form_;
    WindowPlacement placement_; // before the peers, so it outlives their removal
    PeerTree peers_;
    std::string badHint_; // the last hint that could not be shown, reported once
    bool painted_ = false;
};

} // namespace vcl::qt
