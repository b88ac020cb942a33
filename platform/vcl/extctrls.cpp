/*
 * Stores the looks of bevels, panels and images and reports to the backend what differs.
 */
#include "extctrls.h"

namespace vcl {

void TBevel::SetStyle(TPanelBevel style) {
    SetProperty(style_, style, Change::Style);
}

void TBevel::SetShape(TBevelShape shape) {
    SetProperty(shape_, shape, Change::Style);
}

void TPanel::SetBevels(TPanelBevel inner, TPanelBevel outer) {
    SetProperty(std::tie(inner_, outer_), std::tuple(inner, outer), Change::Style);
}

TImage::TImage(TComponent* AOwner) : TControl(AOwner) {
    // Passes on what the picture reports. The handler holds this image's address.
    picture_.OnChange = [this] { Changed(Change::Glyph); };
}

void TImage::SetStretch(bool stretch) {
    SetProperty(stretch_, stretch, Change::Style);
}

} // namespace vcl
