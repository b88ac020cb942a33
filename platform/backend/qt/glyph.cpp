/*
 * Turns the model's bitmaps into Qt images through one pixel loop, to which each caller gives its
 * own colour rule, and rescales finished glyphs for high-resolution screens.
 */
#include "glyph.h"

#include "fonts.h"

#include <QPalette>

namespace vcl::qt {

namespace {

constexpr TColor Opaque = 0xFF000000;

template <class Transform> QImage imageOf(const TBitmap& bitmap, Transform transform) {
    if (bitmap.Empty()) return {};
    // The new image's pixels are uninitialised, so the loop has to write each one.
    QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_ARGB32);
    const std::span<const TColor> pixels = bitmap.Pixels();
    for (int y = 0; y < bitmap.Height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < bitmap.Width(); ++x)
            line[x] = transform(pixels[static_cast<std::size_t>(y * bitmap.Width() + x)]);
    }
    return image;
}

} // namespace

QImage PictureImage(const TBitmap& bitmap, const QPalette& palette) {
    return imageOf(bitmap, [&palette](TColor c) {
        return IsSystemColor(c) ? ToQColor(c, palette).rgb() | Opaque : QRgb{c | Opaque};
    });
}

QPixmap GlyphPixmap(const TBitmap& bitmap) {
    // Compared without alpha: the model's pixels all carry full alpha, but a fill of clNone must
    // still count as the same colour as itself.
    const TColor transparent = bitmap.TransparentColor() | Opaque;
    // Pixels of the key colour become 0, fully transparent: with a key of 0x0000FF00, both that
    // value and 0xFF00FF00 vanish.
    const QImage image = imageOf(
        bitmap, [transparent](TColor c) { return (c | Opaque) == transparent ? QRgb{0} : QRgb{c | Opaque}; });
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

QPixmap SharpAtRatio(const QPixmap& glyph, qreal ratio) {
    if (glyph.isNull() || glyph.devicePixelRatio() == ratio) return glyph;
    // Logical size, so a glyph already scaled is not enlarged twice: 32 pixels at ratio 2 count as
    // 16, and ratio 3 makes 48.
    const QSize size = glyph.deviceIndependentSize().toSize();
    QPixmap sharp = glyph.scaled(size * ratio, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // Without the ratio those 48 pixels would be drawn 48 logical pixels wide, not 16.
    sharp.setDevicePixelRatio(ratio);
    return sharp;
}

} // namespace vcl::qt
