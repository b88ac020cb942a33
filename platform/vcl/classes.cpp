/*
 * Implements component ownership, the wrapping of methods as window procedures, and checked access
 * to string lists. An owner and its components point at each other, and both the constructor and
 * the destructor keep the two sides in step.
 */
#include "classes.h"

#include "sysutils.h"
#include "user/window.h"

#include <algorithm>

namespace vcl {

TComponent::TComponent(TComponent* AOwner) : owner_(AOwner) {
    if (owner_ != nullptr) owner_->components_.push_back(this);
}

TComponent::~TComponent() {
    // Owned components go first, the last made first, as each may still refer to earlier ones.
    while (!components_.empty()) {
        TComponent* child = components_.back();
        components_.pop_back();
        // With no owner set, the child's destructor leaves this list alone while the loop is
        // working on it.
        child->owner_ = nullptr;
        delete child; // ownership: Create() handed the component to this owner
    }
    // A component deleted before its owner takes itself off the list, so it is not deleted twice.
    if (owner_ != nullptr) std::erase(owner_->components_, this);
}

TComponent* TComponent::FindComponent(std::string_view name) const {
    // Looks at directly owned components only; of several with the same name, the one made first
    // wins.
    const auto it = std::find_if(components_.begin(), components_.end(),
                                 [name](const TComponent* c) { return c->Name() == name; });
    return it == components_.end() ? nullptr : *it;
}

win16::WNDPROC MakeObjectInstance(std::function<void(TMessage&)> method) {
    return win16::CreateWindowProcedure([method = std::move(method)](win16::HWND, win16::UINT msg,
                                                                     win16::WPARAM wParam,
                                                                     win16::LPARAM lParam) {
        // Result starts at 0, which is the answer unless the method sets another.
        TMessage message{msg, wParam, lParam, 0};
        method(message);
        return message.Result;
    });
}

void FreeObjectInstance(win16::WNDPROC proc) {
    win16::FreeWindowProcedure(proc);
}

const std::string& TStringList::Strings(int index) const {
    if (index < 0 || index >= Count())
        throw EListError(MessageText(ProgramText("Messages", "リストのインデックスが範囲を超えています (%1)"))
                             .Arg(MessageText::Verbatim(IntToStr(index))));
    return items_[static_cast<std::size_t>(index)];
}

} // namespace vcl
