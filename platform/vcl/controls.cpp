#include "controls.h"

#include "dispatch.h"
#include "forms.h"

#include <algorithm>

namespace vcl {

TControl::TControl(TComponent* AOwner) : TComponent(AOwner) {}

TControl::~TControl() {
    if (Application != nullptr) Application->Backend().ControlDestroyed(*this);
    SetParent(nullptr);
}

TWinControl::~TWinControl() {
    // The backend hears of it while the children still hang below, so it can let go of theirs too.
    if (Application != nullptr) Application->Backend().ControlDestroyed(*this);
    for (TControl* child : controls_)
        child->parent_ = nullptr;
}

void TControl::SetParent(TWinControl* parent) {
    if (parent == parent_) return;
    if (parent_ != nullptr) std::erase(parent_->controls_, this);
    parent_ = parent;
    if (parent_ != nullptr) {
        parent_->controls_.push_back(this);
        if (auto* winControl = dynamic_cast<TWinControl*>(this); winControl && winControl->TabOrder() < 0) {
            const auto siblings = std::count_if(parent_->controls_.begin(), parent_->controls_.end(),
                                                [](TControl* c) { return dynamic_cast<TWinControl*>(c); });
            winControl->SetTabOrder(static_cast<int>(siblings) - 1);
        }
    }
}

TForm* TControl::ParentForm() {
    TControl* c = this;
    while (c != nullptr) {
        if (auto* form = dynamic_cast<TForm*>(c)) return form;
        c = c->parent_;
    }
    return nullptr;
}

void TControl::SetBounds(int left, int top, int width, int height) {
    if (left == left_ && top == top_ && width == width_ && height == height_) return;
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    Changed(Change::Bounds);
}

void TControl::SetBoundsFromDesktop(int left, int top, int width, int height) {
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
}

void TControl::SetCaption(std::string caption) {
    if (caption == caption_) return;
    caption_ = std::move(caption);
    Changed(Change::Caption);
}

void TControl::SetHint(std::string hint) {
    if (hint == hint_) return;
    hint_ = std::move(hint);
    Changed(Change::Hint);
}

void TControl::SetShowHint(bool show) {
    if (show == showHint_) return;
    showHint_ = show;
    Changed(Change::Hint);
}

void TControl::SetVisible(bool visible) {
    if (visible == visible_) return;
    visible_ = visible;
    Changed(Change::Visible);
}

void TControl::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    Changed(Change::Enabled);
}

void TControl::SetFont(TFont font) {
    if (font == font_) return;
    font_ = std::move(font);
    Changed(Change::Font);
}

void TControl::Click() {
    Dispatch(OnClick, this);
}

void TControl::Changed(Change what) {
    if (Application != nullptr) Application->Backend().Changed(*this, what);
}

std::optional<std::string> HintFor(const TControl& under) {
    if (Application == nullptr || !Application->ShowHint()) return std::nullopt;
    const TControl* c = &under;
    while (c != nullptr && !c->ShowHint())
        c = c->Parent();
    while (c != nullptr && c->Hint().empty())
        c = c->Parent();
    if (c == nullptr) return std::nullopt;
    return c->Hint();
}

} // namespace vcl
