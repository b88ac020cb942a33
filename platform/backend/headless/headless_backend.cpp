/*
 * Models the desktop with a list of shown forms and one active form, and turns a test's actions
 * into window messages or direct control calls. Showing, hiding and activating go through
 * Activate() and Deactivate(), so the old form hears of the change before the new one. Run()
 * alternates between posted messages and queued idle actions until the program ends or no action
 * is left. Modal calls return at once: they record themselves, and file dialogs and menus take the
 * next scripted answer.
 */
#include "headless_backend.h"

#include "dialog_keys.h"
#include "dialogs.h"
#include "forms.h"
#include "menus.h"
#include "shell/child_reaper.h"
#include "shell/drop.h"
#include "stdctrls.h"
#include "user/window.h"

#include <algorithm>
#include <stdexcept>

namespace vcl::headless {

namespace {

bool usable(const TControl& control) {
    return control.Visible() && control.Enabled();
}

} // namespace

int HeadlessBackend::ShowCount(const TForm& form) const {
    return static_cast<int>(std::count_if(showings.begin(), showings.end(),
                                          [&](const ShowRecord& r) { return r.form == &form; }));
}

void HeadlessBackend::Click(TControl& control) {
    // A hidden or disabled control ignores the click, and the caller is not told.
    if (!usable(control)) return;
    control.Click();
}

void HeadlessBackend::Type(TEdit& edit, std::string text) {
    edit.TextFromDesktop(std::move(text));
}

void HeadlessBackend::Activate(TForm& form) {
    if (active_ == &form) return;
    Deactivate();
    // Set before the message is sent, so a handler that activates the same form again returns at
    // once.
    active_ = &form;
    win16::SendMessage(form.Handle(), win16::WM_ACTIVATE, win16::WA_ACTIVE, 0);
}

void HeadlessBackend::Deactivate() {
    if (active_ == nullptr) return;
    TForm* previous = active_;
    // Cleared before the message, so a handler that calls Deactivate() does not send it twice.
    active_ = nullptr;
    win16::SendMessage(previous->Handle(), win16::WM_ACTIVATE, win16::WA_INACTIVE, 0);
}

void HeadlessBackend::Close(TForm& form) {
    win16::SendMessage(form.Handle(), win16::WM_CLOSE, 0, 0);
}

void HeadlessBackend::PressEnter(TForm& form) {
    PressDialogKey(form, TDialogKey::Enter);
}

void HeadlessBackend::PressEscape(TForm& form) {
    PressDialogKey(form, TDialogKey::Escape);
}

bool HeadlessBackend::Drop(TForm& form, std::vector<std::string> names, win16::POINT point) {
    if (!win16::IsDropTarget(form.Handle())) return false;
    const win16::HDROP drop = win16::CreateDrop(std::move(names), point);
    win16::PostMessage(form.Handle(), win16::WM_DROPFILES, static_cast<win16::WPARAM>(drop), 0);
    // The form has normally handled the drop when this returns; after Terminate() or Halt() the
    // message stays queued.
    ProcessMessages();
    return true;
}

void HeadlessBackend::ProcessMessages() {
    win16::ReapEndedChildren(); // there are no descriptors to watch: the started programs go here
    win16::MSG msg;
    // The flag is checked before each message, so a handler that ends the program leaves the rest
    // undispatched.
    while (!terminated_ && win16::PeekMessage(&msg, win16::HWND{}, 0, 0, win16::PM_REMOVE))
        win16::DispatchMessage(&msg);
}

void HeadlessBackend::ShowForm(TForm& form) {
    // Recorded before the activation, so boxes that its handler opens are not counted as earlier
    // ones.
    showings.push_back({&form, form.Left(), form.Top(), messageBoxes.size()});
    // Erasing first moves a form that is already shown to the front instead of listing it twice.
    std::erase(visible_, &form);
    visible_.push_back(&form);
    Activate(form);
}

void HeadlessBackend::HideForm(TForm& form) {
    std::erase(visible_, &form);
    if (active_ == &form) {
        Deactivate();
        // The desktop hands the activation to the window below, as a window manager does.
        if (!visible_.empty()) Activate(*visible_.back());
    }
}

void HeadlessBackend::FormDestroyed(TForm& form) {
    std::erase(visible_, &form);
    std::erase_if(showings, [&](const ShowRecord& r) { return r.form == &form; });
    // No message is sent to a form that is going away, and no other form is activated in its
    // place.
    if (active_ == &form) active_ = nullptr;
}

void HeadlessBackend::Run(TApplication&) {
    terminated_ = false;
    ProcessMessages();
    while (!terminated_ && !idle_.empty()) {
        // The action leaves the queue before it runs, so a nested Run() cannot start it again.
        // Messages it posts are dispatched before the next action.
        std::function<void()> action = std::move(idle_.front());
        idle_.pop_front();
        action();
        ProcessMessages();
    }
}

// Control returns to the caller; only the message and idle loops stop.
void HeadlessBackend::Halt(int code) {
    haltCode = code;
    terminated_ = true;
}

int HeadlessBackend::MessageBox(const MessageText& text, std::string_view caption, win16::UINT style) {
    // A modal box takes the activation and gives it back when it closes, as on the desktop; a program
    // that answered every reactivation with another box would never stop, so that is an error here.
    if (modalDepth_ >= 8) throw std::logic_error("message boxes nest without end");
    messageBoxes.push_back({text.Composed(), std::string(caption), style});
    // Remembered before Deactivate() clears active_, or there would be no form to reactivate.
    TForm* owner = active_;
    ++modalDepth_;
    Deactivate();
    if (owner != nullptr) Activate(*owner);
    --modalDepth_;
    return win16::IDOK;
}

std::optional<std::string> HeadlessBackend::OpenFileDialog(const TOpenDialog& dialog) {
    fileDialogs.push_back({dialog.Filter, dialog.FilterIndex, dialog.DefaultExt, dialog.FileName});
    // Already recorded by now, so an unscripted dialog shows up in fileDialogs too.
    if (fileAnswers_.empty()) return std::nullopt;
    std::optional<std::string> answer = std::move(fileAnswers_.front());
    fileAnswers_.pop_front();
    return answer;
}

TMenuItem* HeadlessBackend::PopupMenu(TPopupMenu& menu, int x, int y) {
    popups.push_back({&menu, x, y});
    if (popupAnswers_.empty()) return nullptr;
    TMenuItem* item = popupAnswers_.front();
    popupAnswers_.pop_front();
    return item;
}

} // namespace vcl::headless
