// Bevels, panels and images.
#pragma once

#include "controls.h"

namespace vcl {

enum class TPanelBevel { bvNone, bvLowered, bvRaised };

class TBevel : public TControl {
public:
    explicit TBevel(TComponent* AOwner) : TControl(AOwner) {}
    TPanelBevel Style() const { return style_; }
    void SetStyle(TPanelBevel style);

private:
    TPanelBevel style_ = TPanelBevel::bvLowered;
};

class TPanel : public TWinControl {
public:
    explicit TPanel(TComponent* AOwner) : TWinControl(AOwner) {}
    TPanelBevel BevelInner() const { return inner_; }
    TPanelBevel BevelOuter() const { return outer_; }
    void SetBevels(TPanelBevel inner, TPanelBevel outer);

private:
    TPanelBevel inner_ = TPanelBevel::bvNone;
    TPanelBevel outer_ = TPanelBevel::bvRaised;
};

// Shows a picture, stretched to the image's size when Stretch is on.
class TImage : public TControl {
public:
    explicit TImage(TComponent* AOwner);
    TBitmap& Picture() { return picture_; }
    const TBitmap& Picture() const { return picture_; }
    bool Stretch() const { return stretch_; }
    void SetStretch(bool stretch);

private:
    TBitmap picture_;
    bool stretch_ = false;
};

} // namespace vcl
