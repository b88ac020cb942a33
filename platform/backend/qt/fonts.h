// The model's fonts and colours as Qt's.
#pragma once

#include "graphics.h"

#include <QColor>
#include <QFont>

class QPalette;
class QWidget;

namespace vcl::qt {

// "System" is a Japanese-capable sans serif and "Times New Roman" its metric twin Liberation Serif,
// at the model's height in pixels; other names are asked of the font system as they are.
QFont ToQFont(const TFont& font);

// A pixel colour as it is; a system colour (IsSystemColor) as `palette` shows it: clBtnFace the
// face that forms and dialogs are filled with, clWindowText their text.
QColor ToQColor(TColor color);
QColor ToQColor(TColor color, const QPalette& palette);

// The font on the widget, its colour as the widget's text colours. The desktop's text colour
// follows the palette; so does black where the palette's face is dark: black was the text colour
// of the grey faces that the designer saw, and black on a dark face cannot be read. Call it again
// when the application's palette changes.
void ApplyFont(QWidget& widget, const TFont& font);

// Loads the fonts that `window` and the widgets inside it draw with (the font system's set-up the
// first time), ahead of their first paint.
void LoadFontsOf(const QWidget& window);

} // namespace vcl::qt
