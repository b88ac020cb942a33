// The base classes of the class library: objects, components with owners and names, notify events,
// window-procedure thunks bound to an object's method, and string lists.
#pragma once

#include "win16.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vcl {

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

// An event bound to a method of an object: `button->OnClick = Bind(this, &TForm1::button1Click);`
template <class C> TNotifyEvent Bind(C* object, void (C::*method)(TObject*)) {
    return [object, method](TObject* sender) { (object->*method)(sender); };
}

// A component has an owner that destroys it, a name and a tag. Components are made with Create(),
// which hands them to their owner; a component without an owner is held by its creator.
class TComponent : public TObject {
public:
    explicit TComponent(TComponent* AOwner);
    ~TComponent() override;

    TComponent* Owner() const { return owner_; }
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    long Tag() const { return tag_; }
    void SetTag(long tag) { tag_ = tag; }

    int ComponentCount() const { return static_cast<int>(components_.size()); }
    TComponent* Components(int index) const { return components_.at(static_cast<std::size_t>(index)); }
    TComponent* FindComponent(std::string_view name) const;

private:
    TComponent* owner_;
    std::string name_;
    long tag_ = 0;
    std::vector<TComponent*> components_; // owned
};

// Makes a component that `owner` owns and will free.
template <class T, class... Args> T* Create(TComponent* owner, Args&&... args) {
    static_assert(std::is_base_of_v<TComponent, T>);
    return new T(owner, std::forward<Args>(args)...); // the owner takes it over in TComponent's constructor
}

// The message record that a component's window procedure receives.
struct TMessage {
    win16::UINT Msg = 0;
    win16::WPARAM WParam = 0;
    win16::LPARAM LParam = 0;
    win16::LRESULT Result = 0;
};

// A window procedure that passes each message, as a record, to a method of an object.
win16::WNDPROC MakeObjectInstance(std::function<void(TMessage&)> method);
void FreeObjectInstance(win16::WNDPROC proc);
template <class C> win16::WNDPROC MakeObjectInstance(C* object, void (C::*method)(TMessage&)) {
    return MakeObjectInstance([object, method](TMessage& message) { (object->*method)(message); });
}

class TStringList : public TObject {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    // An index outside the list throws EListError, the class library's list-index error.
    const std::string& Strings(int index) const;
    const std::string& operator[](int index) const { return Strings(index); }
    int Add(std::string text) {
        items_.push_back(std::move(text));
        return Count() - 1;
    }
    void Clear() { items_.clear(); }

private:
    std::vector<std::string> items_;
};

} // namespace vcl
