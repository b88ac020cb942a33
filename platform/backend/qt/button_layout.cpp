/*
 * Computes the glyph and caption rectangles by plain arithmetic, with no widget or painter
 * involved.
 */
#include "button_layout.h"

namespace vcl::qt {

GlyphLayout LayOutGlyph(QSize button, QSize glyph, QSize caption, int margin) {
    const int glyphWidth = glyph.isEmpty() ? 0 : glyph.width();
    const int captionWidth = caption.isEmpty() ? 0 : caption.width();
    const int glyphTop = (button.height() - glyph.height()) / 2;
    const int captionTop = (button.height() - caption.height()) / 2;

    int glyphLeft = 0;
    int captionLeft = 0;
    if (margin >= 0) {
        glyphLeft = margin;
        const int spaceLeft = margin + glyphWidth;
        // With a 100-pixel button, margin 4, a 16-pixel glyph and a 40-pixel caption, spaceLeft is
        // 20 and the caption starts at 20 + 40 / 2 = 40.
        captionLeft = spaceLeft + (button.width() - spaceLeft - captionWidth) / 2;
    } else {
        // The gap counts only between two present parts; otherwise a lone one would sit off
        // centre.
        const int spacing = glyphWidth > 0 && captionWidth > 0 ? GlyphSpacing : 0;
        glyphLeft = (button.width() - glyphWidth - spacing - captionWidth) / 2;
        captionLeft = glyphLeft + glyphWidth + spacing;
    }
    return {QRect(QPoint(glyphLeft, glyphTop), glyph), QRect(QPoint(captionLeft, captionTop), caption)};
}

} // namespace vcl::qt
