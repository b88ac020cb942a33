// The one way a form makes its components, so that a form's constructor reads as its table of
// controls:
//
//     Button5 = Make<TButton>(this, "Button5", {160, 0, 36, 25}, 4, &TBtnBottomDlg::Button5Click);
//
// Every Make creates the component with Create(), owned by its owner (the form), which frees it; then
// sets, in this order and only those given, its name, its parent, its bounds, its tab order and its
// click handler. Whatever the form sets after that (captions, kinds, fonts) comes after all of them.
// A control whose parent is not the form (one on a panel) names its parent after its owner.
// Not a function of the original class library, which read a form's components from the form's
// resource; this is that resource's table, written as code, with the same order of properties.
#pragma once

#include "classes.h"
#include "controls.h"
#include "menus.h"

#include <concepts>
#include <string>
#include <utility>

namespace vcl {

// A control's place in its parent's client area, in the order SetBounds takes it.
struct TBounds {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
};

// A click handler of the form: a method taking the sender.
template <class Form> using THandler = void (Form::*)(TObject*);

// A named component without a place: a dialog, a menu, a drop target.
template <std::derived_from<TComponent> T> T* Make(TComponent* owner, std::string name) {
    T* component = Create<T>(owner);
    component->SetName(std::move(name));
    return component;
}

// A control on `parent`, owned by `owner`, left where it is made (at 0, 0, of no size).
template <std::derived_from<TControl> T> T* Make(TComponent* owner, TWinControl* parent, std::string name) {
    T* control = Make<T>(owner, std::move(name));
    control->SetParent(parent);
    return control;
}

// A control on `parent`, owned by `owner`, at `bounds`.
template <std::derived_from<TControl> T>
T* Make(TComponent* owner, TWinControl* parent, std::string name, TBounds bounds) {
    T* control = Make<T>(owner, parent, std::move(name));
    control->SetBounds(bounds.Left, bounds.Top, bounds.Width, bounds.Height);
    return control;
}

// A control on the form itself, at `bounds`. Without a tab order, a control that takes the focus
// comes after its siblings, as parenting orders it.
template <std::derived_from<TControl> T, std::derived_from<TWinControl> Form>
T* Make(Form* form, std::string name, TBounds bounds) {
    return Make<T>(form, form, std::move(name), bounds);
}

// ... with its place in the form's tab order.
template <std::derived_from<TWinControl> T, std::derived_from<TWinControl> Form>
T* Make(Form* form, std::string name, TBounds bounds, int tabOrder) {
    T* control = Make<T>(form, std::move(name), bounds);
    control->SetTabOrder(tabOrder);
    return control;
}

// ... with a method of the form as its click handler.
template <std::derived_from<TControl> T, std::derived_from<TWinControl> Form>
T* Make(Form* form, std::string name, TBounds bounds, THandler<Form> onClick) {
    T* control = Make<T>(form, std::move(name), bounds);
    control->OnClick = Bind(form, onClick);
    return control;
}

// ... with both.
template <std::derived_from<TWinControl> T, std::derived_from<TWinControl> Form>
T* Make(Form* form, std::string name, TBounds bounds, int tabOrder, THandler<Form> onClick) {
    T* control = Make<T>(form, std::move(name), bounds, tabOrder);
    control->OnClick = Bind(form, onClick);
    return control;
}

// An item at the end of `menu`, with its caption and a method of the form as its click handler. Like
// every component of a form, it belongs to the form, not to the menu.
template <std::same_as<TMenuItem> T, std::derived_from<TComponent> Form>
T* Make(Form* form, TPopupMenu* menu, std::string name, std::string caption, THandler<Form> onClick) {
    T* item = Make<T>(form, std::move(name));
    item->SetCaption(std::move(caption));
    item->OnClick = Bind(form, onClick);
    menu->Add(item);
    return item;
}

} // namespace vcl
