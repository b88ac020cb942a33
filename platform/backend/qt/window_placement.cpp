#include "window_placement.h"

#include "forms.h"
#include "frame_geometry.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace vcl::qt {

namespace {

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

// True when the flags changed.
bool applyFlags(QWidget& window, Qt::WindowFlags flags) {
    if (flags == window.windowFlags()) return false;
    if (QWindow* native = window.windowHandle()) {
        // The native window takes the new flags as it is: no re-creation, no hiding and showing,
        // so the window keeps its place, its activation and whatever the desktop knows of it.
        window.overrideWindowFlags(flags);
        native->setFlags(flags);
    } else {
        window.setWindowFlags(flags);
    }
    return true;
}

} // namespace

WindowPlacement::WindowPlacement(QWidget& window, TForm& form, std::chrono::milliseconds settleTime)
    : window_(window), form_(form), watch_(
                                        window, [this] { Moved(); }, [this] { TakenOver(); }) {
    settle_.setSingleShot(true);
    settle_.setInterval(settleTime);
    QObject::connect(&settle_, &QTimer::timeout, &settle_, [this] { Settle(); });
}

void WindowPlacement::Place() {
    placing_ = false;
    const QRect client = ClientRectOf(form_);
    if (applyFlags(window_, flagsFor(form_, CaptionOffScreen(form_.Top(), screenTopAt(client.topLeft())))))
        askWindowManager();
    window_.setFixedSize(client.size());
    placed_ = client.topLeft();
    corrected_ = false;
    settle_.start();
    // The client rectangle, not the frame's: the window manager draws whatever frame it draws
    // around it.
    window_.setGeometry(client);
}

void WindowPlacement::PlaceSoon() {
    if (placing_) return;
    placing_ = true;
    QMetaObject::invokeMethod(
        &settle_,
        [this] {
            if (placing_) Place();
        },
        Qt::QueuedConnection);
}

void WindowPlacement::PrepareMapping() {
    window_.winId();
    askWindowManager();
}

void WindowPlacement::askWindowManager() {
    const Qt::WindowFlags flags = window_.windowFlags();
    // Qt asks for resize handles on a window of a fixed size, and leaves the minimise and maximise
    // buttons to the window manager's taste.
    if (!flags.testFlag(Qt::FramelessWindowHint) && form_.BorderStyle() == TFormBorderStyle::bsDialog)
        X11AskDialogFrame(window_);
    X11SetLayer(window_, flags.testFlag(Qt::WindowStaysOnTopHint));
    X11KeepNormalWindowType(window_);
    // The bar goes along to every workspace; a dialog opens on the one that the user is on.
    if (Application != nullptr && Application->MainForm() == &form_) X11ShowOnEveryWorkspace(window_);
}

QPoint WindowPlacement::clientNow() const {
    const std::optional<QPoint> native = X11ClientOrigin(window_);
    const QScreen* screen = window_.screen();
    if (!native || screen == nullptr) return window_.geometry().topLeft();
    // The server counts device pixels; Qt's own pixels are those divided by the screen's ratio,
    // from the screen's corner, which both count alike.
    const QPoint origin = screen->geometry().topLeft();
    const QPointF logical = QPointF(*native - origin) / screen->devicePixelRatio();
    return origin + logical.toPoint();
}

void WindowPlacement::TakenOver() {
    // A window manager that frames the window only now, after the while of its placement, moves
    // it now: that is its answer to the placement still, not the user's drag.
    if (window_.isVisible()) settle_.start();
}

void WindowPlacement::Moved() {
    // A placement on its way wins over what the window system reported before it.
    if (placing_ || settle_.isActive() || !window_.isVisible()) return;
    const QPoint at = clientNow();
    if (at == placed_) return;
    // The user dragged the window.
    placed_ = at;
    const QPoint origin = FormOriginFor(at);
    form_.MovedByDesktop(origin.x(), origin.y());
}

void WindowPlacement::Settle() {
    if (placing_) return; // that placement starts a while of its own
    const QPoint at = clientNow();
    if (!window_.isVisible() || at == placed_) return;
    if (!corrected_) {
        corrected_ = true;
        settle_.start();
        window_.setGeometry(QRect(placed_, window_.size()));
        return;
    }
    placed_ = at;
    const QPoint origin = FormOriginFor(at);
    form_.MovedByDesktop(origin.x(), origin.y());
}

} // namespace vcl::qt
