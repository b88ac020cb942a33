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

void applyFlags(QWidget& window, Qt::WindowFlags flags) {
    if (flags == window.windowFlags()) return;
    if (QWindow* native = window.windowHandle()) {
        // The native window takes the new flags as it is: no re-creation, no hiding and showing,
        // so the window keeps its place, its activation and whatever the desktop knows of it.
        window.overrideWindowFlags(flags);
        native->setFlags(flags);
    } else {
        window.setWindowFlags(flags);
    }
}

} // namespace

WindowPlacement::WindowPlacement(QWidget& window, TForm& form, std::chrono::milliseconds settleTime)
    : window_(window), form_(form) {
    settle_.setSingleShot(true);
    settle_.setInterval(settleTime);
    QObject::connect(&settle_, &QTimer::timeout, &settle_, [this] { Settle(); });
}

void WindowPlacement::Place() {
    const QRect client = ClientRectOf(form_);
    applyFlags(window_, flagsFor(form_, CaptionOffScreen(form_.Top(), screenTopAt(client.topLeft()))));
    window_.setFixedSize(client.size());
    placed_ = client.topLeft();
    corrected_ = false;
    settle_.start();
    // The client rectangle, not the frame's: the window manager draws whatever frame it draws
    // around it.
    window_.setGeometry(client);
}

void WindowPlacement::Moved() {
    const QPoint at = window_.geometry().topLeft();
    if (at == placed_ || settle_.isActive() || !window_.isVisible()) return;
    // The user dragged the window.
    placed_ = at;
    const QPoint origin = FormOriginFor(at);
    form_.MovedByDesktop(origin.x(), origin.y());
}

void WindowPlacement::Settle() {
    const QPoint at = window_.geometry().topLeft();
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
