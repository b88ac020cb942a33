#include "DragDrop.h"

#include "dispatch.h"
#include "forms.h"
#include "refusals.h"
#include "sysutils.h"

#include <array>

using namespace vcl;

namespace {

// The nearest form among the owners, or else the application object, or null.
TComponent* servedComponent(TComponent* owner) {
    TComponent* c = owner;
    while (c != nullptr && dynamic_cast<TForm*>(c) == nullptr && c != Application)
        c = c->Owner();
    return c;
}

} // namespace

TDragDrop::TDragDrop(TComponent* AOwner) : TComponent(AOwner) {
    TComponent* served = servedComponent(AOwner);
    if (served == nullptr) {
        // No window to serve: reported, and no window is touched.
        Guarded([] { throw Exception("TDragDrop: no form or application among the owners"); }, this);
        return;
    }
    auto* form = dynamic_cast<TForm*>(served);
    windowHandle_ = form != nullptr ? form->Handle() : Application->Handle();
    wndProcThunk_ = MakeObjectInstance(this, &TDragDrop::WndProc);
    previousWndProc_ = win16::WNDPROC{win16::GetWindowLong(windowHandle_, win16::GWL_WNDPROC)};
    win16::SetWindowLong(windowHandle_, win16::GWL_WNDPROC, static_cast<win16::LONG>(wndProcThunk_));
    enabled_ = true;
    win16::DragAcceptFiles(windowHandle_, win16::TRUE);
}

TDragDrop::~TDragDrop() {
    // Only a window that still runs through this component gets its previous procedure back.
    if (windowHandle_ != win16::HWND{} && win16::IsWindow(windowHandle_) &&
        win16::GetWindowLong(windowHandle_, win16::GWL_WNDPROC) == static_cast<win16::LONG>(wndProcThunk_))
        win16::SetWindowLong(windowHandle_, win16::GWL_WNDPROC, static_cast<win16::LONG>(previousWndProc_));
    if (wndProcThunk_ != win16::WNDPROC{}) FreeObjectInstance(wndProcThunk_);
}

void TDragDrop::SetEnabled(bool value) {
    if (value == enabled_) return;
    enabled_ = value;
    if (windowHandle_ != win16::HWND{})
        win16::DragAcceptFiles(windowHandle_, value ? win16::TRUE : win16::FALSE);
}

void TDragDrop::WndProc(TMessage& message) {
    if (message.Msg == win16::WM_DROPFILES) {
        // A drop is read whether or not the component is enabled; its failure is shown, not passed on.
        Guarded([&] { DropFiles(win16::HDROP{message.WParam}); }, this);
        message.Result = 0;
        return;
    }
    message.Result =
        win16::CallWindowProc(previousWndProc_, windowHandle_, message.Msg, message.WParam, message.LParam);
}

void TDragDrop::DropFiles(win16::HDROP drop) {
    files_->Clear();
    win16::DragQueryPoint(drop, &dropPoint_);
    const win16::UINT count = win16::DragQueryFile(drop, 0xFFFF, nullptr, 0);
    for (win16::UINT index = 0; index < count; ++index) {
        std::array<char, 256> name{};
        // A cut name would name another file: a name that does not fit refuses the whole drop.
        if (win16::DragQueryFile(drop, index, nullptr, 0) >= name.size()) {
            win16::DragFinish(drop);
            files_->Clear();
            zarvo::RefuseLongFileName();
        }
        win16::DragQueryFile(drop, index, name.data(), static_cast<win16::UINT>(name.size()));
        files_->Add(name.data());
    }
    win16::DragFinish(drop);
    // Called directly: an exception of the handler ends the drop here, in WndProc's guard.
    if (OnDrop) OnDrop(this);
    files_->Clear();
}
