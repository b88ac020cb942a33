// Where a glyph button puts its glyph and caption.
#pragma once

#include <QRect>
#include <QSize>

namespace vcl::qt {

struct GlyphLayout {
    QRect glyph;
    QRect caption;
};

// Pixels between glyph and caption when both are there and centred together.
inline constexpr int GlyphSpacing = 4;

// A margin of 0 or more puts the glyph that many pixels from the button's left edge and centres the
// caption in the space right of the glyph; -1 centres glyph and caption together, the glyph left
// of the caption. Both are centred vertically. An absent glyph or caption has an empty size.
GlyphLayout LayOutGlyph(QSize button, QSize glyph, QSize caption, int margin);

} // namespace vcl::qt
