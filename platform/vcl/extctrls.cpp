#include "extctrls.h"

namespace vcl {

void TBevel::SetStyle(TPanelBevel style) {
    if (style == style_) return;
    style_ = style;
    Changed(Change::Style);
}

void TBevel::SetShape(TBevelShape shape) {
    if (shape == shape_) return;
    shape_ = shape;
    Changed(Change::Style);
}

void TPanel::SetBevels(TPanelBevel inner, TPanelBevel outer) {
    if (inner == inner_ && outer == outer_) return;
    inner_ = inner;
    outer_ = outer;
    Changed(Change::Style);
}

TImage::TImage(TComponent* AOwner) : TControl(AOwner) {
    picture_.OnChange = [this] { Changed(Change::Glyph); };
}

void TImage::SetStretch(bool stretch) {
    if (stretch == stretch_) return;
    stretch_ = stretch;
    Changed(Change::Style);
}

} // namespace vcl
