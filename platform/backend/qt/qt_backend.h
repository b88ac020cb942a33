// The Qt 6 Widgets backend: real windows for the forms, the Qt event loop as the message loop,
// and Qt's message box, file dialog and menu as the modal boxes.
#pragma once

#include "backend.h"
#include "child_watch.h"
#include "language.h"
#include "startup_notification.h"

#include <QObject>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

class QApplication;
class QWidget;

namespace vcl::qt {

class DesktopLook;
class FormWindow;
class RunningCopy;

class QtBackend : public Backend {
public:
    // Makes the QApplication (unless the process has one already, as a test program does), reports
    // the screen's size to the window services and dispatches posted messages on the GUI thread.
    QtBackend(int& argc, char** argv);
    ~QtBackend() override;
    QtBackend(const QtBackend&) = delete;
    QtBackend& operator=(const QtBackend&) = delete;

    // The widget that shows `control`; null before its form was first shown.
    QWidget* WidgetFor(const TControl& control) const;
    // The language the bar speaks: "ja", its own, or that of a catalogue ("en").
    const std::string& Language() const { return translations_->Language(); }
    // The code given to Halt, if the program was halted.
    std::optional<int> HaltCode() const { return haltCode_; }

    void ShowForm(TForm& form) override;
    void HideForm(TForm& form) override;
    void Changed(TControl& control, Change what) override;
    void FormDestroyed(TForm& form) override;
    void ControlDestroyed(TControl& control) override;
    void Run(TApplication& application) override;
    void Terminate() override;
    void Halt(int code) override;
    int MessageBox(const MessageText& text, std::string_view caption, win16::UINT style) override;
    std::optional<std::string> OpenFileDialog(const TOpenDialog& dialog) override;
    TMenuItem* PopupMenu(TPopupMenu& menu, int x, int y) override;
    bool ClaimSettingsFile(const std::string& file) override;

private:
    FormWindow* windowOf(const TForm& form) const;
    void dispatchPostedMessages();
    void comeForward();
    // Modal boxes stay above the forms that stay on top, so none is ever hidden behind the bar.
    bool anyFormOnTop() const;

    std::unique_ptr<QApplication> application_; // null when the process had one before
    QObject dispatcher_;                        // posted-message dispatch runs in its thread
    std::atomic<bool> dispatchQueued_{false};
    std::unordered_map<const TForm*, std::unique_ptr<FormWindow>> windows_;
    ChildWatch childWatch_;              // reaps the started programs as they end
    X11StartupNotifier startupNotifier_; // tells the desktop of programs started from desktop entries
    std::optional<int> haltCode_;
    std::string ownStartupId_; // the desktop's id for this launch, if it gave one
    bool ended_ = false;       // Terminate or Halt came, perhaps before the loop started
    bool running_ = false;     // inside Run's loop

    // The bar's language, for as long as the backend lives; goes before the application.
    std::unique_ptr<Translations> translations_;
    std::unique_ptr<DesktopLook> look_;
    std::unique_ptr<RunningCopy> runningCopy_; // answers a second start for the same settings file
};

} // namespace vcl::qt
