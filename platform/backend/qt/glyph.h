// The model's bitmaps as Qt images.
#pragma once

#include "graphics.h"

#include <QImage>
#include <QPixmap>

namespace vcl::qt {

// A plain picture: every pixel opaque, as a bitmap without a mask shows.
QImage PictureImage(const TBitmap& bitmap);

// A button glyph: the pixels of the bitmap's transparent colour (its lower-left pixel) are left
// out, everything else is opaque. Null for an empty bitmap.
QPixmap GlyphPixmap(const TBitmap& bitmap);

} // namespace vcl::qt
