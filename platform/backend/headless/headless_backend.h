// A backend without windows, for tests: it keeps what would be on the screen, answers modal boxes,
// file dialogs and pop-up menus from a script and records each of them, and lets a test click, type,
// activate and close as a user would.
#pragma once

#include "backend.h"
#include "win16.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vcl {
class TControl;
class TEdit;
class TForm;
class TMenuItem;
class TPopupMenu;
} // namespace vcl

namespace vcl::headless {

struct MessageBoxRecord {
    std::string text;
    std::string caption;
    win16::UINT style = 0;
};

struct PopupRecord {
    const TPopupMenu* menu = nullptr;
    int x = 0;
    int y = 0;
};

// A form coming up: where it was then, and how many message boxes had been shown before.
struct ShowRecord {
    const TForm* form = nullptr;
    int left = 0;
    int top = 0;
    std::size_t messageBoxesBefore = 0;
};

struct FileDialogRecord {
    std::string filter;
    int filterIndex = 0;
    std::string defaultExt;
    std::string startFileName;
};

class HeadlessBackend : public Backend {
public:
    // ---- the script ----
    // The next file dialog chooses `fileName`, or is cancelled with nothing. Unscripted dialogs cancel.
    void AnswerFileDialog(std::optional<std::string> fileName) {
        fileAnswers_.push_back(std::move(fileName));
    }
    // The next pop-up menu chooses `item`, or is dismissed with null. Unscripted menus are dismissed.
    void ChooseInPopup(TMenuItem* item) { popupAnswers_.push_back(item); }

    // ---- what happened ----
    std::vector<MessageBoxRecord> messageBoxes;
    std::vector<PopupRecord> popups;
    std::vector<FileDialogRecord> fileDialogs;
    // Every showing of a form, the first first.
    std::vector<ShowRecord> showings;
    std::optional<int> haltCode;
    // Shown forms, the front one last.
    const std::vector<TForm*>& VisibleForms() const { return visible_; }
    TForm* ActiveForm() const { return active_; }
    int ShowCount(const TForm& form) const;

    // ---- a user ----
    void Click(TControl& control);
    void Type(TEdit& edit, std::string text);
    // Activation as the desktop gives it: the previously active form hears of its deactivation first.
    void Activate(TForm& form);
    void Deactivate();
    // The close command of the window's system menu.
    void Close(TForm& form);
    // The keys, delivered to the form as the desktop delivers them (the form decides what they press).
    void PressEnter(TForm& form);
    void PressEscape(TForm& form);
    // Files dropped from a file manager at a client point of the form: posted to its window and
    // dispatched, when the window accepts drops; false (nothing happens) when it does not.
    bool Drop(TForm& form, std::vector<std::string> names, win16::POINT point);
    // Dispatches the posted messages.
    void ProcessMessages();
    // Work that the message loop does once it has nothing else to do, as a user acting on a shown
    // program would; Run() returns when the program ends or there is nothing left to do.
    void WhenIdle(std::function<void()> action) { idle_.push_back(std::move(action)); }

    // ---- Backend ----
    void ShowForm(TForm& form) override;
    void HideForm(TForm& form) override;
    void Changed(TControl&, Change) override {}
    void FormDestroyed(TForm& form) override;
    void ControlDestroyed(TControl&) override {}
    void Run(TApplication& application) override;
    void Terminate() override { terminated_ = true; }
    void Halt(int code) override;
    int MessageBox(const MessageText& text, std::string_view caption, win16::UINT style) override;
    std::optional<std::string> OpenFileDialog(const TOpenDialog& dialog) override;
    TMenuItem* PopupMenu(TPopupMenu& menu, int x, int y) override;

private:
    std::vector<TForm*> visible_;
    TForm* active_ = nullptr;
    std::deque<std::optional<std::string>> fileAnswers_;
    std::deque<TMenuItem*> popupAnswers_;
    std::deque<std::function<void()>> idle_;
    bool terminated_ = false;
    int modalDepth_ = 0;
};

} // namespace vcl::headless
