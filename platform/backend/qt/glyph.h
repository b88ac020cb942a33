// The model's bitmaps as Qt images.
#pragma once

#include "graphics.h"

#include <QImage>
#include <QPixmap>

namespace vcl::qt {

// A plain picture: every pixel opaque, as a bitmap without a mask shows; a system colour's pixels
// as `palette` shows that colour.
QImage PictureImage(const TBitmap& bitmap, const QPalette& palette);

// A button glyph: the pixels of the bitmap's transparent colour (its lower-left pixel) are left
// out, everything else is opaque. Null for an empty bitmap.
QPixmap GlyphPixmap(const TBitmap& bitmap);

// A glyph for a screen of `ratio` device pixels per pixel: each pixel made a square block, so a
// high-resolution screen shows it as sharp as a usual one rather than smoothed.
QPixmap SharpAtRatio(const QPixmap& glyph, qreal ratio);

} // namespace vcl::qt
