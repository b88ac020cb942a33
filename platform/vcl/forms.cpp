#include "forms.h"

#include "dispatch.h"
#include "sysutils.h"
#include "user/window.h"

#include <algorithm>
#include <array>

namespace vcl {

TApplication* Application = nullptr;

// ---- TForm -----------------------------------------------------------------------------------------

TForm::TForm(TComponent* AOwner) : TWinControl(AOwner) {
    SetVisible(false);
}

TForm::~TForm() {
    if (Application != nullptr) {
        Application->FormDestroyed(this);
        Application->Backend().FormDestroyed(*this);
    }
    if (HandleAllocated()) win16::DestroyWindowHandle(handle_);
    if (proc_ != win16::WNDPROC{}) FreeObjectInstance(proc_);
}

win16::HWND TForm::Handle() {
    if (!HandleAllocated()) {
        proc_ = MakeObjectInstance(this, &TForm::WndProc);
        handle_ = win16::CreateWindowHandle(proc_);
    }
    return handle_;
}

void TForm::SetFormStyle(TFormStyle style) {
    SetProperty(formStyle_, style, Change::Style);
}

void TForm::SetBorderStyle(TFormBorderStyle style) {
    SetProperty(borderStyle_, style, Change::Style);
}

void TForm::SetActiveControl(TWinControl* control) {
    activeControl_ = control;
    Changed(Change::Focus);
}

void TForm::Show() {
    Handle();
    if (!Visible()) Dispatch(OnShow, this);
    if (!shownBefore_ && position_ == TPosition::poScreenCenter) {
        const int screenWidth = win16::GetSystemMetrics(win16::SM_CXSCREEN);
        const int screenHeight = win16::GetSystemMetrics(win16::SM_CYSCREEN);
        SetBounds(std::max(0, (screenWidth - Width()) / 2), std::max(0, (screenHeight - Height()) / 2),
                  Width(), Height());
    }
    shownBefore_ = true;
    SetVisible(true);
    Application->Backend().ShowForm(*this);
}

void TForm::Hide() {
    SetVisible(false);
    Application->Backend().HideForm(*this);
}

void TForm::Close() {
    if (Application != nullptr && Application->MainForm() == this) {
        Application->Terminate();
        return;
    }
    Hide();
}

void TForm::WndProc(TMessage& message) {
    switch (message.Msg) {
    case win16::WM_ACTIVATE: {
        const bool active = message.WParam != win16::WA_INACTIVE;
        if (active == active_) break;
        active_ = active;
        if (active_) Dispatch(OnActivate, this);
        break;
    }
    case win16::WM_CLOSE:
        Guarded([this] { Close(); }, this);
        break;
    default:
        break;
    }
}

// ---- TApplication ----------------------------------------------------------------------------------

TApplication::TApplication(std::unique_ptr<vcl::Backend> backend)
    : TComponent(nullptr), backend_(std::move(backend)) {
    Application = this;
}

TApplication::~TApplication() {
    // The forms go first, while the backend that mirrors them still exists.
    while (ComponentCount() > 0)
        delete Components(ComponentCount() - 1); // owner mechanics
    if (handle_ != win16::HWND{}) win16::DestroyWindowHandle(handle_);
    if (proc_ != win16::WNDPROC{}) FreeObjectInstance(proc_);
    Application = nullptr;
}

win16::HWND TApplication::Handle() {
    if (handle_ == win16::HWND{}) {
        proc_ = MakeObjectInstance([](TMessage&) {});
        handle_ = win16::CreateWindowHandle(proc_);
    }
    return handle_;
}

void TApplication::Run() {
    if (mainForm_ != nullptr) mainForm_->Show();
    if (!terminated_) backend_->Run(*this);
}

void TApplication::Terminate() {
    terminated_ = true;
    backend_->Terminate();
}

void TApplication::Halt(int code) {
    terminated_ = true;
    backend_->Halt(code);
}

void TApplication::HandleException(TObject* /*sender*/, std::exception_ptr error) {
    std::string message;
    try {
        std::rethrow_exception(error);
    } catch (const Exception& e) {
        message = e.Message;
    } catch (const std::exception& e) {
        message = e.what();
    } catch (...) {
        message = "unknown error";
    }
    message += Ansi("。");
    backend_->MessageBox(message, title_, win16::MB_OK | win16::MB_ICONERROR);
}

std::string TApplication::ExeName() {
    std::array<char, 4096> path{};
    win16::GetModuleFileName(win16::HINSTANCE{}, path.data(), static_cast<int>(path.size()));
    return path.data();
}

void TApplication::ShowMessage(std::string_view text) {
    backend_->MessageBox(text, ExtractFileName(ExeName()), win16::MB_OK);
}

void ShowMessage(std::string_view text) {
    if (Application != nullptr) Application->ShowMessage(text);
}

} // namespace vcl
