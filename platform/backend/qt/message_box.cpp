#include "message_box.h"

#include "catalogue.h"
#include "forms.h"
#include "text.h"

#include <QMessageBox>

namespace vcl::qt {

namespace {

constexpr win16::UINT IconMask = 0x00F0;
constexpr win16::UINT IconQuestion = 0x0020;
constexpr win16::UINT IconAsterisk = 0x0040;

QMessageBox::Icon iconFor(win16::UINT style) {
    switch (style & IconMask) {
    case win16::MB_ICONHAND:
        return QMessageBox::Critical;
    case win16::MB_ICONEXCLAMATION:
        return QMessageBox::Warning;
    case IconQuestion:
        return QMessageBox::Question;
    case IconAsterisk:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// Centred by its client area on the monitor where the dialogs open, as soon as its size is known
// (at its showing) and before it is mapped: left to itself, Qt guesses the window manager's frame,
// and misses.
class CentredMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        const win16::RECT monitor = DialogMonitor();
        QRect placed(QPoint(), size());
        placed.moveCenter(
            QRect(monitor.left, monitor.top, monitor.right - monitor.left, monitor.bottom - monitor.top)
                .center());
        move(placed.topLeft());
    }
};

} // namespace

int RunMessageBox(const MessageText& text, std::string_view caption, win16::UINT style, bool stayOnTop) {
    Qt::WindowFlags flags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint;
    if (stayOnTop) flags |= Qt::WindowStaysOnTopHint;
    CentredMessageBox box(iconFor(style), ShownText(caption, "a message box's caption"), ShownMessage(text),
                          QMessageBox::Ok, nullptr, flags);
    box.setTextFormat(Qt::PlainText);
    box.exec();
    return win16::IDOK;
}

} // namespace vcl::qt
