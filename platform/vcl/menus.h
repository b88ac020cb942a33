// Pop-up menus and their items.
#pragma once

#include "classes.h"

#include <string>
#include <vector>

namespace vcl {

class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* AOwner) : TComponent(AOwner) {}
    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption) { caption_ = std::move(caption); }
    void Click();
    TNotifyEvent OnClick;

private:
    std::string caption_;
};

enum class TPopupAlignment { paLeft, paRight, paCenter };

class TPopupMenu : public TComponent {
public:
    explicit TPopupMenu(TComponent* AOwner) : TComponent(AOwner) {}
    // The items in menu order; they belong to the menu's owner, like every component of a form.
    void Add(TMenuItem* item) { items_.push_back(item); }
    const std::vector<TMenuItem*>& Items() const { return items_; }
    // paRight puts the menu's right edge at the point it is opened at.
    TPopupAlignment Alignment() const { return alignment_; }
    void SetAlignment(TPopupAlignment alignment) { alignment_ = alignment; }
    // Off: the menu opens only when asked, never by itself on a right click.
    bool AutoPopup() const { return autoPopup_; }
    void SetAutoPopup(bool autoPopup) { autoPopup_ = autoPopup; }
    // Modal: opens the menu at the screen point and runs the chosen item's OnClick.
    void Popup(int x, int y);

private:
    std::vector<TMenuItem*> items_;
    TPopupAlignment alignment_ = TPopupAlignment::paLeft;
    bool autoPopup_ = true;
};

} // namespace vcl
