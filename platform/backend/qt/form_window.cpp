#include "form_window.h"

#include "dispatch.h"
#include "dropped_files.h"
#include "fonts.h"
#include "forms.h"
#include "frame_geometry.h"
#include "shell/drop.h"
#include "stdctrls.h"
#include "sysutils.h"
#include "text.h"
#include "win16.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMoveEvent>
#include <QScreen>
#include <QToolTip>
#include <QWindow>

#include <algorithm>
#include <cstdio>

namespace vcl::qt {

namespace {

// How long the window system may take to follow a placement.
constexpr int SettleMilliseconds = 300;

Qt::WindowFlags flagsFor(const TForm& form, bool frameless) {
    Qt::WindowFlags flags = Qt::Window;
    if (frameless || form.BorderStyle() == TFormBorderStyle::bsNone) {
        flags |= Qt::FramelessWindowHint;
    } else {
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint;
        // A dialog frame has the system menu only.
        if (form.BorderStyle() != TFormBorderStyle::bsDialog) flags |= Qt::WindowMinMaxButtonsHint;
    }
    if (form.FormStyle() == TFormStyle::fsStayOnTop) flags |= Qt::WindowStaysOnTopHint;
    return flags;
}

int screenTopAt(QPoint point) {
    const QScreen* screen = QGuiApplication::screenAt(point);
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    return screen == nullptr ? 0 : screen->geometry().top();
}

bool usable(const TControl& control) {
    return control.Visible() && control.Enabled();
}

void collectButtons(const TWinControl& parent, std::vector<TButton*>& found) {
    for (TControl* child : parent.Controls()) {
        if (auto* button = dynamic_cast<TButton*>(child)) found.push_back(button);
        if (auto* container = dynamic_cast<TWinControl*>(child)) collectButtons(*container, found);
    }
}

void sendToForm(TForm& form, win16::UINT message, win16::WPARAM wParam) {
    win16::SendMessage(form.Handle(), message, wParam, 0);
}

} // namespace

FormWindow::FormWindow(TForm& form) : QWidget(nullptr, Qt::Window), form_(form) {
    // Hints show over a bar that is not the active window too.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setAutoFillBackground(true);
    // A window registered before it was shown (the drop target is made with its form) takes drops.
    setAcceptDrops(win16::IsDropTarget(form.Handle()));
    settle_.setSingleShot(true);
    settle_.setInterval(SettleMilliseconds);
    connect(&settle_, &QTimer::timeout, this, [this] { settled(); });

    for (Change what : {Change::Font, Change::Caption, Change::Enabled})
        mirrorForm(what);
    mirrorTree(form_);
    applyTabOrder();
    focusActiveControl();
    place();
}

FormWindow::~FormWindow() {
    // Children go before their parents, so no peer is deleted twice (by its parent widget first).
    while (!peers_.empty())
        peers_.pop_back();
}

// ---- mirroring -------------------------------------------------------------------------------------

void FormWindow::Mirror(TControl& control, Change what) {
    if (&control == &form_) return mirrorForm(what);
    const bool existed = peerOf_.contains(&control);
    ControlPeer& peer = peerFor(control);
    if (existed) peer.Mirror(what);
}

void FormWindow::Forget(const TControl& control) {
    if (const auto* parent = dynamic_cast<const TWinControl*>(&control))
        for (const TControl* child : parent->Controls())
            Forget(*child);
    const auto found = peerOf_.find(&control);
    if (found == peerOf_.end()) return;
    ControlPeer* peer = found->second;
    controlOf_.erase(&peer->Widget());
    peerOf_.erase(found);
    std::erase_if(peers_, [peer](const std::unique_ptr<ControlPeer>& p) { return p.get() == peer; });
}

QWidget* FormWindow::WidgetFor(const TControl& control) const {
    if (&control == &form_) return const_cast<FormWindow*>(this);
    const auto found = peerOf_.find(&control);
    return found == peerOf_.end() ? nullptr : &found->second->Widget();
}

void FormWindow::mirrorForm(Change what) {
    switch (what) {
    case Change::Bounds:
    case Change::Style:
        place();
        break;
    case Change::Caption:
        setWindowTitle(ShownText(form_.Caption(), "a window's caption"));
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

ControlPeer& FormWindow::peerFor(TControl& control) {
    if (const auto found = peerOf_.find(&control); found != peerOf_.end()) return *found->second;
    TWinControl* parent = control.Parent();
    QWidget& parentWidget =
        parent == nullptr || parent == &form_ ? static_cast<QWidget&>(*this) : peerFor(*parent).Widget();
    std::unique_ptr<ControlPeer> made = MakePeer(control, parentWidget);
    ControlPeer& peer = *made;
    peers_.push_back(std::move(made));
    peerOf_.emplace(&control, &peer);
    controlOf_.emplace(&peer.Widget(), &control);
    peer.Widget().installEventFilter(this);
    if (const auto* winControl = dynamic_cast<const TWinControl*>(&control);
        winControl != nullptr && !winControl->TabStop() && (peer.Widget().focusPolicy() & Qt::TabFocus))
        peer.Widget().setFocusPolicy(Qt::ClickFocus);
    peer.MirrorAll();
    return peer;
}

void FormWindow::mirrorTree(const TWinControl& parent) {
    for (TControl* child : parent.Controls()) {
        peerFor(*child);
        if (const auto* container = dynamic_cast<const TWinControl*>(child)) mirrorTree(*container);
    }
}

void FormWindow::applyTabOrder() {
    std::vector<QWidget*> chain;
    auto collect = [&](auto& self, const TWinControl& parent) -> void {
        std::vector<const TWinControl*> children;
        for (const TControl* child : parent.Controls())
            if (const auto* winControl = dynamic_cast<const TWinControl*>(child))
                children.push_back(winControl);
        std::stable_sort(children.begin(), children.end(), [](const TWinControl* a, const TWinControl* b) {
            return a->TabOrder() < b->TabOrder();
        });
        for (const TWinControl* child : children) {
            if (QWidget* widget = WidgetFor(*child); widget != nullptr && child->TabStop())
                chain.push_back(widget);
            self(self, *child);
        }
    };
    collect(collect, form_);
    for (std::size_t i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

void FormWindow::focusActiveControl() {
    if (form_.ActiveControl() == nullptr) return;
    if (QWidget* widget = WidgetFor(*form_.ActiveControl()); widget != nullptr && !widget->hasFocus())
        widget->setFocus(Qt::OtherFocusReason);
}

// ---- placement -------------------------------------------------------------------------------------

void FormWindow::ShowModeless() {
    mirrorTree(form_); // controls parented since the last showing
    applyTabOrder();
    if (!isVisible()) {
        // Placed before it is shown: the window manager never chooses where a form goes.
        place();
        show();
        settle_.start();
    }
    raise();
    activateWindow();
}

void FormWindow::place() {
    const QRect client = ClientRectOf(form_);
    applyFlags(flagsFor(form_, CaptionOffScreen(form_.Top(), screenTopAt(client.topLeft()))));
    setFixedSize(client.size());
    placed_ = client.topLeft();
    corrected_ = false;
    settle_.start();
    // The client rectangle, not the frame's: the window manager draws whatever frame it draws
    // around it.
    setGeometry(client);
}

void FormWindow::applyFlags(Qt::WindowFlags flags) {
    if (flags == windowFlags()) return;
    if (QWindow* window = windowHandle()) {
        // The native window takes the new flags as it is: no re-creation, no hiding and showing,
        // so the window keeps its place, its activation and whatever the desktop knows of it.
        overrideWindowFlags(flags);
        window->setFlags(flags);
    } else {
        setWindowFlags(flags);
    }
}

void FormWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    const QPoint at = geometry().topLeft();
    if (at == placed_ || settle_.isActive() || !isVisible()) return;
    // The user dragged the window.
    placed_ = at;
    const QPoint origin = FormOriginFor(at);
    form_.MovedByDesktop(origin.x(), origin.y());
}

void FormWindow::settled() {
    const QPoint at = geometry().topLeft();
    if (!isVisible() || at == placed_) return;
    if (!corrected_) {
        // The window manager moved the window while taking it over (some shift a client by their
        // frame); asked once more, it puts the client area where it was asked to.
        corrected_ = true;
        settle_.start();
        setGeometry(QRect(placed_, size()));
        return;
    }
    // The window manager insists: the form learns where its window really is.
    placed_ = at;
    const QPoint origin = FormOriginFor(at);
    form_.MovedByDesktop(origin.x(), origin.y());
}

// ---- what the desktop does -------------------------------------------------------------------------

bool FormWindow::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::WindowActivate:
        sendToForm(form_, win16::WM_ACTIVATE, win16::WA_ACTIVE);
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
        if (TControl* control = controlOf(watched)) {
            showHint(static_cast<QHelpEvent&>(*event), *control, static_cast<QWidget&>(*watched));
            return true;
        }
        break;
    case QEvent::FocusIn:
        if (auto* control = dynamic_cast<TWinControl*>(controlOf(watched));
            control && form_.ActiveControl() != control)
            form_.SetActiveControl(control);
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void FormWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (CarriesLocalFiles(event->mimeData())) event->acceptProposedAction();
}

void FormWindow::dragMoveEvent(QDragMoveEvent* event) {
    if (CarriesLocalFiles(event->mimeData())) event->acceptProposedAction();
}

void FormWindow::dropEvent(QDropEvent* event) {
    DroppedFiles dropped = DroppedFilesOf(event->mimeData());
    if (dropped.unrepresentable) {
        event->ignore();
        // Shown once the drop event has returned: the file manager's drag ends first, and is not
        // left waiting on a modal box.
        QTimer::singleShot(0, this, [this] {
            Guarded([] { throw Exception(Ansi("このファイル名には使えない文字があります")); }, &form_);
        });
        return;
    }
    if (dropped.names.empty()) return event->ignore();
    const QPoint at = event->position().toPoint();
    const win16::HDROP drop =
        win16::CreateDrop(std::move(dropped.names),
                          win16::POINT{static_cast<std::int16_t>(at.x()), static_cast<std::int16_t>(at.y())});
    if (drop == win16::HDROP{}) {
        std::fprintf(stderr, "zarvowin: too many drops are waiting to be read; this one is refused\n");
        return event->ignore();
    }
    // Posted, as the shell does: the drop is read when the loop comes to it, after the file manager's
    // drag has ended.
    if (!win16::PostMessage(form_.Handle(), win16::WM_DROPFILES, static_cast<win16::WPARAM>(drop), 0)) {
        win16::DragFinish(drop);
        return event->ignore();
    }
    event->acceptProposedAction();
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
        pressEnter();
        return;
    case Qt::Key_Escape:
        pressEscape();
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
    QToolTip::showText(event.globalPos(), *text, &widget, widget.rect());
}

void FormWindow::pressEnter() {
    if (auto* focused = dynamic_cast<TButton*>(controlOf(QApplication::focusWidget()));
        focused && usable(*focused))
        return focused->Click();
    std::vector<TButton*> buttons;
    collectButtons(form_, buttons);
    for (TButton* button : buttons)
        if (button->Default() && usable(*button)) return button->Click();
}

void FormWindow::pressEscape() {
    std::vector<TButton*> buttons;
    collectButtons(form_, buttons);
    for (TButton* button : buttons)
        if (button->Cancel() && usable(*button)) return button->Click();
}

TControl* FormWindow::controlOf(QObject* object) const {
    for (; object != nullptr && object != this; object = object->parent())
        if (const auto found = controlOf_.find(object); found != controlOf_.end()) return found->second;
    return nullptr;
}

} // namespace vcl::qt
