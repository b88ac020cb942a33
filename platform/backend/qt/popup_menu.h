// The modal pop-up menu.
#pragma once

#include "menus.h"

#include <QPoint>

class QWidget;

namespace vcl::qt {

// The top-left corner of a menu `width` wide opened at `at` with `alignment`: paRight puts its
// right edge at `at`, paCenter its middle.
QPoint MenuOrigin(TPopupAlignment alignment, QPoint at, int width);

// Opens the menu at the screen point and returns the chosen item, or null when it was dismissed.
// The desktop keeps the menu on the screen; the keyboard works in it as in every menu. The open menu
// belongs to `owner`, the window of the form that opened it (null for none): a screen reader finds it
// there, and hears it open.
TMenuItem* RunPopupMenu(TPopupMenu& menu, QPoint at, QWidget* owner = nullptr);

} // namespace vcl::qt
