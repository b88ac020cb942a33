// Glyph buttons: a push button with a bitmap beside its caption.
#pragma once

#include "stdctrls.h"

namespace vcl {

// bkOK and bkCancel buttons show the desktop's standard OK and Cancel pictures.
enum class TBitBtnKind { bkCustom, bkOK, bkCancel };

class TBitBtn : public TButton {
public:
    explicit TBitBtn(TComponent* AOwner);

    TBitBtnKind Kind() const { return kind_; }
    // OK is a default button with the caption "OK"; Cancel a cancel button with "Cancel".
    void SetKind(TBitBtnKind kind);
    // Painted with the colour of its lower-left pixel as transparent.
    TBitmap& Glyph() { return glyph_; }
    const TBitmap& Glyph() const { return glyph_; }
    // Pixels between the left edge and the glyph; -1 centres glyph and caption together.
    int Margin() const { return margin_; }
    void SetMargin(int margin);

private:
    TBitBtnKind kind_ = TBitBtnKind::bkCustom;
    TBitmap glyph_;
    int margin_ = -1;
};

} // namespace vcl
