// Controls: the visible components of a form, with their position inside a parent, texts, font,
// hints and click event. The model lives here; a backend mirrors it.
#pragma once

#include "backend.h"
#include "classes.h"
#include "graphics.h"

#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace vcl {

class TWinControl;
class TForm;

enum class TAlignment { taLeftJustify, taRightJustify, taCenter };

class TControl : public TComponent {
public:
    explicit TControl(TComponent* AOwner);
    ~TControl() override;

    TWinControl* Parent() const { return parent_; }
    void SetParent(TWinControl* parent);
    // The form that this control is on (itself for a form).
    TForm* ParentForm();

    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetLeft(int left) { SetBounds(left, top_, width_, height_); }
    void SetTop(int top) { SetBounds(left_, top, width_, height_); }
    void SetWidth(int width) { SetBounds(left_, top_, width, height_); }
    void SetHeight(int height) { SetBounds(left_, top_, width_, height); }
    virtual void SetBounds(int left, int top, int width, int height);

    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption);
    const std::string& Hint() const { return hint_; }
    void SetHint(std::string hint);
    bool ShowHint() const { return showHint_; }
    void SetShowHint(bool show);
    // What the application's OnShowHint makes of this control's hint has changed (a name it shows
    // in place of the hint has become known): the desktop asks for the shown hint again.
    void ShownHintChanged() { Changed(Change::Hint); }
    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    const TFont& Font() const { return font_; }
    void SetFont(TFont font);

    // Runs OnClick through the class library's dispatch point.
    virtual void Click();
    TNotifyEvent OnClick;

protected:
    void Changed(Change what);
    // The shape of every property setter: nothing when `field` holds `value` already, else assign and
    // tell the backend `what` changed. Several fields at once go as std::tie(...) and std::tuple(...).
    template <class Field, class Value> void SetProperty(Field&& field, Value&& value, Change what) {
        if (field == value) return;
        field = std::forward<Value>(value);
        Changed(what);
    }
    // Sets a property from the desktop's side (the user moved, typed or ticked) without echoing it back.
    void SetBoundsFromDesktop(int left, int top, int width, int height);
    void SetCaptionSilently(std::string caption) { caption_ = std::move(caption); }

private:
    friend class TWinControl;
    TWinControl* parent_ = nullptr;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    std::string caption_;
    std::string hint_;
    bool showHint_ = true;
    bool visible_ = true;
    bool enabled_ = true;
    TFont font_;
};

class TWinControl : public TControl {
public:
    using TControl::TControl;
    ~TWinControl() override;

    // Children in the order they were parented, which is also their painting order.
    const std::vector<TControl*>& Controls() const { return controls_; }
    int TabOrder() const { return tabOrder_; }
    void SetTabOrder(int order) { tabOrder_ = order; }
    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool stop) { tabStop_ = stop; }

private:
    friend class TControl;
    std::vector<TControl*> controls_;
    int tabOrder_ = -1;
    bool tabStop_ = false;
};

// The hint that the desktop shows over `under`: the nearest control, from `under` outward, whose hint
// switch is on; its text from the first control, from that one outward, whose hint is not empty.
// Nothing when no switch is on, no hint is found, or the application's hints are off.
std::optional<std::string> HintFor(const TControl& under);

} // namespace vcl
