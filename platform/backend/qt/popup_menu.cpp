#include "popup_menu.h"

#include "catalogue.h"

#include <QAccessible>
#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <utility>
#include <vector>

namespace vcl::qt {

QPoint MenuOrigin(TPopupAlignment alignment, QPoint at, int width) {
    switch (alignment) {
    case TPopupAlignment::paRight:
        return {at.x() - width, at.y()};
    case TPopupAlignment::paCenter:
        return {at.x() - width / 2, at.y()};
    case TPopupAlignment::paLeft:
        break;
    }
    return at;
}

TMenuItem* RunPopupMenu(TPopupMenu& menu, QPoint at, QWidget* owner) {
    QMenu shown(owner);
    std::vector<std::pair<const QAction*, TMenuItem*>> actions;
    for (TMenuItem* item : menu.Items()) {
        // A caption of "-" is a separator, as in every menu of the class library.
        if (item->Caption() == "-") {
            shown.addSeparator();
            continue;
        }
        actions.emplace_back(shown.addAction(ShownProgramText(*item, item->Caption(), "a menu item")), item);
    }
    // A menu has the keyboard once it shows, though no item is chosen yet: a screen reader says so
    // (a menu that no item of has the focus is silent to it).
    QObject::connect(&shown, &QMenu::aboutToShow, &shown, [&shown] {
        QTimer::singleShot(0, &shown, [&shown] {
            if (!shown.isVisible() || shown.activeAction() != nullptr) return;
            QAccessibleEvent opened(&shown, QAccessible::Focus);
            QAccessible::updateAccessibility(&opened);
        });
    });
    QPoint origin = MenuOrigin(menu.Alignment(), at, shown.sizeHint().width());
    // Kept on the monitor of the point it opens at, whose edge pushes it as the screen's does: Qt
    // keeps a menu on the monitor of its corner, which may be another one, or none.
    if (const QScreen* screen = QGuiApplication::screenAt(at)) {
        const QRect area = screen->geometry();
        origin.setX(std::clamp(origin.x(), area.left(),
                               std::max(area.left(), area.right() + 1 - shown.sizeHint().width())));
    }
    const QAction* chosen = shown.exec(origin);
    for (const auto& [action, item] : actions)
        if (action == chosen) return item;
    return nullptr;
}

} // namespace vcl::qt
