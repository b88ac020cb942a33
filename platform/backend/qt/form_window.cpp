#include "form_window.h"

#include "catalogue.h"
#include "dialog_keys.h"
#include "fonts.h"
#include "form_accessible.h"
#include "form_drops.h"
#include "forms.h"
#include "freed_memory.h"
#include "shell/drop.h"
#include "text.h"
#include "text_peers.h"
#include "win16.h"
#include "window_icon.h"

#include <QCloseEvent>
#include <QDropEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMoveEvent>
#include <QToolTip>

namespace vcl::qt {

namespace {

void sendToForm(TForm& form, win16::UINT message, win16::WPARAM wParam) {
    win16::SendMessage(form.Handle(), message, wParam, 0);
}

} // namespace

FormWindow::FormWindow(TForm& form)
    : QWidget(nullptr, Qt::Window), form_(form), placement_(*this, form), peers_(form, *this, *this) {
    DescribeFormWindowsToScreenReaders();
    // Hints show over a bar that is not the active window too.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setAutoFillBackground(true);
    // A window registered before it was shown (the drop target is made with its form) takes drops.
    setAcceptDrops(win16::IsDropTarget(form.Handle()));

    for (Change what : {Change::Font, Change::Caption, Change::Enabled})
        mirrorForm(what);
    peers_.MakeAll();
    peers_.ApplyTabOrder();
    TieLabelsToEditBoxes(*this);
    focusActiveControl();
    placement_.Place();
}

// ---- mirroring -------------------------------------------------------------------------------------

void FormWindow::Mirror(TControl& control, Change what) {
    if (&control == &form_) return mirrorForm(what);
    const bool existed = peers_.Has(control);
    ControlPeer& peer = peers_.PeerFor(control);
    if (existed) peer.Mirror(what);
}

QWidget* FormWindow::WidgetFor(const TControl& control) const {
    if (&control == &form_) return const_cast<FormWindow*>(this);
    return peers_.WidgetFor(control);
}

void FormWindow::mirrorForm(Change what) {
    switch (what) {
    case Change::Bounds:
        if (isVisible()) {
            placement_.PlaceSoon();
            break;
        }
        placement_.Place();
        break;
    case Change::Style:
        placement_.Place();
        break;
    case Change::Caption:
        setWindowTitle(ShownProgramText(form_, form_.Caption(), "a window's caption"));
        break;
    case Change::Font:
        ApplyFont(*this, form_.Font());
        break;
    case Change::Enabled:
        setEnabled(form_.Enabled());
        break;
    case Change::Visible:
        if (!form_.Visible()) hide();
        break;
    case Change::Focus:
        focusActiveControl();
        break;
    case Change::Hint:
    case Change::Glyph:
    case Change::Checked:
        break;
    }
}

void FormWindow::focusActiveControl() {
    if (form_.ActiveControl() == nullptr) return;
    if (QWidget* widget = WidgetFor(*form_.ActiveControl()); widget != nullptr && !widget->hasFocus())
        widget->setFocus(Qt::OtherFocusReason);
}

void FormWindow::ShowModeless() {
    peers_.MakeAll(); // controls parented since the last showing
    peers_.ApplyTabOrder();
    TieLabelsToEditBoxes(*this);
    const bool mapping = !isVisible();
    if (mapping) {
        // Placed before it is shown: the window manager never chooses where a form goes.
        placement_.Place();
        placement_.PrepareMapping();
        show();
        placement_.AwaitWindowSystem();
    }
    raise();
    activateWindow();
    // The map request is on its way: the fonts of the first paint load while the window manager
    // takes the window over, rather than after.
    if (mapping) LoadFontsOf(*this);
}

// ---- what the desktop does -------------------------------------------------------------------------

bool FormWindow::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::WindowActivate:
        sendToForm(form_, win16::WM_ACTIVATE, win16::WA_ACTIVE);
        // The first activation of the run is the end of the start-up: the program is at rest next.
        QMetaObject::invokeMethod(
            this, [] { ReturnStartUpMemory(StartUpEnd::FirstActivation); }, Qt::QueuedConnection);
        break;
    case QEvent::Paint:
        // The program's icon goes to the windows once the first of them is on the screen: making its
        // sizes and handing them over is no part of the first frame. Every window shown later has it
        // from the start.
        if (!painted_) {
            painted_ = true;
            QMetaObject::invokeMethod(
                this,
                [] {
                    UseProgramIconForWindows();
                    ReturnStartUpMemory(StartUpEnd::FirstFrame);
                },
                Qt::QueuedConnection);
        }
        break;
    case QEvent::WindowDeactivate:
        sendToForm(form_, win16::WM_ACTIVATE, win16::WA_INACTIVE);
        break;
    case QEvent::ToolTip:
        showHint(static_cast<QHelpEvent&>(*event), form_, *this);
        return true;
    default:
        break;
    }
    return QWidget::event(event);
}

bool FormWindow::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::ToolTip:
        if (TControl* control = peers_.ControlOf(watched)) {
            showHint(static_cast<QHelpEvent&>(*event), *control, static_cast<QWidget&>(*watched));
            return true;
        }
        break;
    case QEvent::FocusIn:
        // The form's active control follows the focus, so Enter knows which button has it.
        if (auto* control = dynamic_cast<TWinControl*>(peers_.ControlOf(watched));
            control && form_.ActiveControl() != control)
            form_.SetActiveControl(control);
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void FormWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    placement_.Moved();
}

void FormWindow::dragEnterEvent(QDragEnterEvent* event) {
    AcceptFileDrag(*event);
}

void FormWindow::dragMoveEvent(QDragMoveEvent* event) {
    AcceptFileDrag(*event);
}

void FormWindow::dropEvent(QDropEvent* event) {
    PostFileDrop(form_, *event, *this);
}

void FormWindow::closeEvent(QCloseEvent* event) {
    // The form decides: a dialog hides, the main form ends the program.
    event->ignore();
    sendToForm(form_, win16::WM_CLOSE, 0);
}

void FormWindow::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        PressDialogKey(form_, TDialogKey::Enter);
        return;
    case Qt::Key_Escape:
        PressDialogKey(form_, TDialogKey::Escape);
        return;
    case Qt::Key_F4:
        // The system menu's Close, also where no window manager binds the key.
        if (event->modifiers() == Qt::AltModifier) return sendToForm(form_, win16::WM_CLOSE, 0);
        break;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

void FormWindow::showHint(QHelpEvent& event, const TControl& control, QWidget& widget) {
    const std::optional<std::string> hint = HintFor(control);
    std::optional<QString> text = hint ? ToQt(*hint) : QString();
    if (!text) {
        if (*hint != badHint_) ShownText(*hint, "a hint");
        badHint_ = *hint;
    }
    if (!text || text->isEmpty()) {
        QToolTip::hideText();
        event.ignore();
        return;
    }
    QToolTip::showText(event.globalPos(), Translated(ContextOf(form_), *text), &widget, widget.rect());
}

} // namespace vcl::qt
