// Bevels, panels and images.
#pragma once

#include "controls.h"

namespace vcl {

enum class TPanelBevel { bvNone, bvLowered, bvRaised };

// bsBox bevels the whole area; bsFrame draws an etched frame along its edge (a lowered frame is a
// groove, a raised one a ridge).
enum class TBevelShape { bsBox, bsFrame };

class TBevel : public TControl {
public:
    explicit TBevel(TComponent* AOwner) : TControl(AOwner) {}
    TPanelBevel Style() const { return style_; }
    void SetStyle(TPanelBevel style);
    TBevelShape Shape() const { return shape_; }
    void SetShape(TBevelShape shape);

private:
    TPanelBevel style_ = TPanelBevel::bvLowered;
    TBevelShape shape_ = TBevelShape::bsBox;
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
