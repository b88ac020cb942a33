// The model's fonts and colours as Qt's.
#pragma once

#include "graphics.h"

#include <QColor>
#include <QFont>

class QWidget;

namespace vcl::qt {

// "System" is a Japanese-capable sans serif and "Times New Roman" its metric twin Liberation Serif,
// at the model's height in pixels; other names are asked of the font system as they are.
QFont ToQFont(const TFont& font);

QColor ToQColor(TColor color);

// The font on the widget, its colour as the widget's text colours.
void ApplyFont(QWidget& widget, const TFont& font);

// Loads the fonts that `window` and the widgets inside it draw with (the font system's set-up the
// first time), ahead of their first paint.
void LoadFontsOf(const QWidget& window);

} // namespace vcl::qt
