/*
 * Keeps the tree of controls and the properties they share, and passes changes on to the backend.
 * SetParent is where a child's parent pointer and its parent's list change together, and both
 * destructors undo that link. The setters go through SetProperty, while SetBoundsFromDesktop
 * writes the fields directly, so that a move made by the user is not sent back to the desktop.
 * HintFor reads the tree from the inside outward.
 */
#include "controls.h"

#include "dispatch.h"
#include "forms.h"

#include <algorithm>

namespace vcl {

TControl::TControl(TComponent* AOwner) : TComponent(AOwner) {}

TControl::~TControl() {
    // For a windowed control this is the second call, after the one in ~TWinControl; by now only
    // the TControl part of the object is left.
    if (Application != nullptr) Application->Backend().ControlDestroyed(*this);
    SetParent(nullptr);
}

TWinControl::~TWinControl() {
    // The backend hears of it while the children still hang below, so it can let go of theirs too.
    if (Application != nullptr) Application->Backend().ControlDestroyed(*this);
    // The children are not deleted here. Clearing their pointer keeps their own destructors from
    // reaching into this list once it is gone.
    for (TControl* child : controls_)
        child->parent_ = nullptr;
}

void TControl::SetParent(TWinControl* parent) {
    if (parent == parent_) return;
    if (parent_ != nullptr) std::erase(parent_->controls_, this);
    parent_ = parent;
    if (parent_ != nullptr) {
        parent_->controls_.push_back(this);
        // The control is already in the list, so the count includes it: as the third windowed
        // child it gets order 2. An order of 0 or more is kept, even on a move to another parent.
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
    // The four fields are compared and set as one, so a move with a resize is a single notice.
    SetProperty(std::tie(left_, top_, width_, height_), std::tuple(left, top, width, height), Change::Bounds);
}

void TControl::SetBoundsFromDesktop(int left, int top, int width, int height) {
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
}

void TControl::SetCaption(std::string caption) {
    SetProperty(caption_, std::move(caption), Change::Caption);
}

void TControl::SetHint(std::string hint) {
    SetProperty(hint_, std::move(hint), Change::Hint);
}

void TControl::SetShowHint(bool show) {
    SetProperty(showHint_, show, Change::Hint);
}

void TControl::SetVisible(bool visible) {
    SetProperty(visible_, visible, Change::Visible);
}

void TControl::SetEnabled(bool enabled) {
    SetProperty(enabled_, enabled, Change::Enabled);
}

void TControl::SetFont(TFont font) {
    SetProperty(font_, std::move(font), Change::Font);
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
    // The switch is not looked at again here, so a parent whose own switch is off can still give
    // the text.
    while (c != nullptr && c->Hint().empty())
        c = c->Parent();
    if (c == nullptr) return std::nullopt;
    // A copy, so that the handler can change the shown text without touching the control's hint.
    std::string hint = c->Hint();
    if (Application->OnShowHint) {
        bool canShow = true;
        THintInfo info{c};
        Guarded([&] { Application->OnShowHint(hint, canShow, info); }, Application);
        if (!canShow) return std::nullopt;
    }
    return hint;
}

} // namespace vcl
