/*
 * Converts between a form's outer corner and its client area: FormOriginFor subtracts the same
 * frame offsets that ClientRectOf adds.
 */
#include "frame_geometry.h"

#include "forms.h"

namespace vcl::qt {

QRect ClientRectOf(const TForm& form) {
    return {form.Left() + FrameLeft, form.Top() + FrameTop, form.ClientWidth(), form.ClientHeight()};
}

QPoint FormOriginFor(QPoint client) {
    return {client.x() - FrameLeft, client.y() - FrameTop};
}

bool CaptionOffScreen(int top, int screenTop) {
    return top < screenTop;
}

} // namespace vcl::qt
