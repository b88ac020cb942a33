/*
 * Carries forms and the application object from creation through showing, messages and errors to
 * shutdown. A form gets its window handle on first use, and its window procedure turns activation
 * and close messages into OnActivate and Close. Showing and hiding go through the application's
 * backend, so an application object must exist by then. The helpers at the top work out where a
 * form lies on the monitors, which Show and MonitorsChanged use to bring back a form that would be
 * out of sight.
 */
#include "forms.h"

#include "dispatch.h"
#include "sysutils.h"
#include "user/window.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace vcl {

TApplication* Application = nullptr;

namespace {

std::int16_t screenCoordinate(int value) {
    // A rectangle holds 16-bit values. Clamping turns 40000 into 32767, where a bare cast would
    // wrap it to -25536 and put the form on the wrong side.
    return static_cast<std::int16_t>(std::clamp<int>(value, INT16_MIN, INT16_MAX));
}

win16::RECT clientRectOf(const TForm& form) {
    // A form at 100, 50 with size 406 by 329 has its client area from 103, 76 to 503, 376.
    const int left = form.Left() + FrameLeft, top = form.Top() + FrameTop;
    return {screenCoordinate(left), screenCoordinate(top), screenCoordinate(left + form.ClientWidth()),
            screenCoordinate(top + form.ClientHeight())};
}

bool clientOnAMonitor(const TForm& form) {
    const win16::RECT client = clientRectOf(form);
    return win16::MonitorFromRect(&client, win16::MONITOR_DEFAULTTONULL) != win16::HMONITOR{};
}

win16::RECT monitorRect(win16::HMONITOR monitor) {
    win16::MONITORINFO info;
    // When the handle names no monitor, the answer is taken from monitor 1, the one that
    // MonitorsChanged uses as the primary.
    if (!win16::GetMonitorInfo(monitor, &info)) win16::GetMonitorInfo(win16::HMONITOR{1}, &info);
    return info.rcMonitor;
}

// The form's frame centred on `monitor`, its corner kept on the monitor.
void centre(TForm& form, const win16::RECT& monitor) {
    const int width = monitor.right - monitor.left, height = monitor.bottom - monitor.top;
    // On a monitor 1024 wide, a form 400 wide starts 312 from the left edge. A form larger than
    // the monitor would give a negative offset, so it starts at the edge and runs over on the far
    // side.
    form.SetBounds(monitor.left + std::max(0, (width - form.Width()) / 2),
                   monitor.top + std::max(0, (height - form.Height()) / 2), form.Width(), form.Height());
}

} // namespace

win16::RECT DialogMonitor() {
    const TForm* main = Application == nullptr ? nullptr : Application->MainForm();
    if (main == nullptr) return monitorRect(win16::HMONITOR{1});
    const win16::RECT client = clientRectOf(*main);
    return monitorRect(win16::MonitorFromRect(&client, win16::MONITOR_DEFAULTTOPRIMARY));
}

// ---- TForm -----------------------------------------------------------------------------------------

TForm::TForm(TComponent* AOwner) : TWinControl(AOwner) {
    // Controls start out visible, but a form must start hidden: Show runs OnShow only for a form
    // that is not visible yet.
    SetVisible(false);
}

TForm::~TForm() {
    if (Application != nullptr) {
        // Clears the application's main form pointer if it is this form, so that MainForm never
        // returns a destroyed one.
        Application->FormDestroyed(this);
        Application->Backend().FormDestroyed(*this);
    }
    // The window goes before the procedure that it calls.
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
    // Set without comparing, unlike the other properties: naming the same control again still
    // tells the backend to move the focus there.
    activeControl_ = control;
    Changed(Change::Focus);
}

void TForm::Show() {
    // The handle exists before OnShow runs, and OnShow runs before the centring below, so a size
    // set by the handler counts when the form is centred.
    Handle();
    if (!Visible()) Dispatch(OnShow, this);
    // A remembered place on a monitor that has gone since is no place to come back to.
    if (position_ == TPosition::poScreenCenter && (!shownBefore_ || !clientOnAMonitor(*this)))
        centre(*this, DialogMonitor());
    shownBefore_ = true;
    SetVisible(true);
    Application->Backend().ShowForm(*this);
}

void TForm::Hide() {
    SetVisible(false);
    Application->Backend().HideForm(*this);
}

void TForm::Close() {
    // The main form is not hidden here; it only asks the application to terminate.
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
        // A repeated message for the same state is dropped, so OnActivate runs only on a change
        // from inactive to active.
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

// The loop ends because a destroyed component leaves its owner's list. Application is cleared
// last, since the form destructors still reach the backend through it.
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
    // An OnShow handler of the main form may already have called Terminate; the message loop is
    // then not started.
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
    MessageText message = MessageText::Verbatim("unknown error");
    try {
        // Rethrowing lets the catch clauses sort the error by type. Whatever is neither kind of
        // exception keeps the "unknown error" text.
        std::rethrow_exception(error);
    } catch (const Exception& e) {
        message = e.Text;
    } catch (const std::exception& e) {
        message = MessageText::Verbatim(e.what());
    } catch (...) {
    }
    backend_->MessageBox(MessageText(ProgramText("Messages", "%1。")).Arg(std::move(message)), title_,
                         win16::MB_OK | win16::MB_ICONERROR);
}

std::string TApplication::ExeName() {
    // Zero-filled, so the name reads as empty if the call writes nothing.
    std::array<char, 4096> path{};
    win16::GetModuleFileName(win16::HINSTANCE{}, path.data(), static_cast<int>(path.size()));
    return path.data();
}

void TApplication::ShowMessage(const MessageText& text) {
    backend_->MessageBox(text, ExtractFileName(ExeName()), win16::MB_OK);
}

void TApplication::MonitorsChanged() {
    // The main form first: the dialogs come back to the monitor that it is on then.
    if (mainForm_ != nullptr && mainForm_->Visible() && !clientOnAMonitor(*mainForm_)) {
        const win16::RECT primary = monitorRect(win16::HMONITOR{1});
        // The frame is placed outside the monitor so that the client area starts at its corner:
        // with the primary at 0, 0 the form goes to -3, -26.
        mainForm_->SetBounds(primary.left - FrameLeft, primary.top - FrameTop, mainForm_->Width(),
                             mainForm_->Height());
    }
    for (int i = 0; i < ComponentCount(); ++i) {
        auto* form = dynamic_cast<TForm*>(Components(i));
        // Hidden forms are passed over, as Show checks the place of a centred form when it next
        // appears.
        if (form == nullptr || form == mainForm_ || !form->Visible() || clientOnAMonitor(*form)) continue;
        if (form->Position() == TPosition::poScreenCenter) centre(*form, DialogMonitor());
    }
}

void ShowMessage(const MessageText& text) {
    if (Application != nullptr) Application->ShowMessage(text);
}

} // namespace vcl
