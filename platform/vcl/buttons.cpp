/*
 * Keeps a glyph button's kind, margin and picture, and reports changes to them through Changed.
 */
#include "buttons.h"

namespace vcl {

TBitBtn::TBitBtn(TComponent* AOwner) : TButton(AOwner) {
    glyph_.OnChange = [this] { Changed(Change::Glyph); };
}

void TBitBtn::SetKind(TBitBtnKind kind) {
    if (kind == kind_) return;
    kind_ = kind;
    // Going back to bkCustom leaves the caption and role as they were.
    if (kind == TBitBtnKind::bkOK) {
        SetCaption("OK");
        SetDefault(true);
    } else if (kind == TBitBtnKind::bkCancel) {
        SetCaption("Cancel");
        SetCancel(true);
    }
    Changed(Change::Style);
}

void TBitBtn::SetMargin(int margin) {
    SetProperty(margin_, margin, Change::Style);
}

} // namespace vcl
