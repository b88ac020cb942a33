#include "qt_backend.h"

#include "shell/drop.h"
#include "shell/file_info.h"
#include "shell/icon_theme.h"

#include "desktop_look.h"
#include "dispatch.h"
#include "file_dialog.h"
#include "form_window.h"
#include "forms.h"
#include "freed_memory.h"
#include "kernel/codepage.h"
#include "kernel/profile_store.h"
#include "message_box.h"
#include "popup_menu.h"
#include "running_copy.h"
#include "user/window.h"

#include <QApplication>
#include <QScreen>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <vector>

namespace vcl::qt {

namespace {

// The screens' rectangles in the toolkit's (logical) pixels, the primary one first.
void tellMonitors() {
    std::vector<win16::RECT> monitors;
    const QScreen* primary = QGuiApplication::primaryScreen();
    auto add = [&](const QScreen* screen) {
        const QRect g = screen->geometry();
        monitors.push_back({static_cast<std::int16_t>(g.left()), static_cast<std::int16_t>(g.top()),
                            static_cast<std::int16_t>(g.left() + g.width()),
                            static_cast<std::int16_t>(g.top() + g.height())});
    };
    if (primary != nullptr) add(primary);
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen != primary) add(screen);
    win16::SetMonitors(std::move(monitors));
}

} // namespace

QtBackend::QtBackend(int& argc, char** argv) {
    // Qt takes the launch's startup id out of the environment as it starts; a second start that
    // only brings the running bar forward ends the desktop's feedback for it itself.
    if (const char* id = std::getenv("DESKTOP_STARTUP_ID"); id != nullptr) ownStartupId_ = id;
    if (QApplication::instance() == nullptr) application_ = std::make_unique<QApplication>(argc, argv);
    // Closing a window is the form's decision (WM_CLOSE), never Qt's reason to end the loop.
    QApplication::setQuitOnLastWindowClosed(false);
    translations_ = std::make_unique<Translations>();
    // The shell names files (a desktop entry's Name) in the language the bar speaks.
    win16::SetDisplayLocale(translations_->Language());
    look_ = std::make_unique<DesktopLook>();
    // A new icon theme: the main form looks up its program icons again, as a Windows program does
    // at WM_SETTINGCHANGE.
    look_->IconThemeChanged = [] {
        if (Application != nullptr && Application->MainForm() != nullptr &&
            Application->MainForm()->HandleAllocated())
            win16::PostMessage(Application->MainForm()->Handle(), win16::WM_SETTINGCHANGE, 0, 0);
    };
    tellMonitors();
    // A monitor plugged in or out, moved or resized while the program runs: a window left out of
    // sight by it comes back.
    auto monitorsChanged = [] {
        tellMonitors();
        if (Application != nullptr) Application->MonitorsChanged();
    };
    auto watchScreen = [this, monitorsChanged](QScreen* screen) {
        QObject::connect(screen, &QScreen::geometryChanged, &dispatcher_, monitorsChanged);
    };
    for (QScreen* screen : QGuiApplication::screens())
        watchScreen(screen);
    QObject::connect(qGuiApp, &QGuiApplication::screenAdded, &dispatcher_,
                     [watchScreen, monitorsChanged](QScreen* screen) {
                         watchScreen(screen);
                         monitorsChanged();
                     });
    QObject::connect(qGuiApp, &QGuiApplication::screenRemoved, &dispatcher_, monitorsChanged);
    QObject::connect(qGuiApp, &QGuiApplication::primaryScreenChanged, &dispatcher_, monitorsChanged);
    // Posted messages may come from any thread; one queued dispatch drains whatever has piled up.
    win16::SetDropTargetHook([this](win16::HWND hwnd, bool accept) {
        for (const auto& [form, window] : windows_)
            if (form->HandleAllocated() && const_cast<TForm*>(form)->Handle() == hwnd)
                window->setAcceptDrops(accept);
    });
    win16::SetMessagePostedHook([this] {
        if (dispatchQueued_.exchange(true)) return;
        QMetaObject::invokeMethod(
            &dispatcher_, [this] { dispatchPostedMessages(); }, Qt::QueuedConnection);
    });
    if (qGuiApp->nativeInterface<QNativeInterface::QX11Application>() != nullptr) {
        win16::SetLaunchFeedbackHooks(startupNotifier_.Hooks());
    }
}

QtBackend::~QtBackend() {
    win16::SetLaunchFeedbackHooks({});
    runningCopy_.reset();
    look_.reset();
    win16::SetDisplayLocale({});
    win16::SetMessagePostedHook(nullptr);
    win16::SetDropTargetHook(nullptr);
    windows_.clear();
}

void QtBackend::dispatchPostedMessages() {
    dispatchQueued_ = false;
    win16::MSG msg;
    while (!ended_ && win16::PeekMessage(&msg, win16::HWND{}, 0, 0, win16::PM_REMOVE))
        Guarded([&] { win16::DispatchMessage(&msg); }, nullptr);
}

FormWindow* QtBackend::windowOf(const TForm& form) const {
    const auto found = windows_.find(&form);
    return found == windows_.end() ? nullptr : found->second.get();
}

QWidget* QtBackend::WidgetFor(const TControl& control) const {
    TForm* form = const_cast<TControl&>(control).ParentForm();
    FormWindow* window = form == nullptr ? nullptr : windowOf(*form);
    return window == nullptr ? nullptr : window->WidgetFor(control);
}

bool QtBackend::anyFormOnTop() const {
    for (const auto& [form, window] : windows_)
        if (window->isVisible() && form->FormStyle() == TFormStyle::fsStayOnTop) return true;
    return false;
}

// ---- forms -----------------------------------------------------------------------------------------

void QtBackend::ShowForm(TForm& form) {
    FormWindow* window = windowOf(form);
    if (window == nullptr)
        window = windows_.emplace(&form, std::make_unique<FormWindow>(form)).first->second.get();
    window->ShowModeless();
}

void QtBackend::HideForm(TForm& form) {
    FormWindow* window = windowOf(form);
    if (window == nullptr) return;
    window->hide();
    // Once the event that closed it is over, and what went with the window is freed.
    QMetaObject::invokeMethod(
        &dispatcher_, [] { ReturnFreedMemory(); }, Qt::QueuedConnection);
}

void QtBackend::Changed(TControl& control, Change what) {
    TForm* form = control.ParentForm();
    if (form == nullptr) return;
    if (FormWindow* window = windowOf(*form)) window->Mirror(control, what);
}

void QtBackend::FormDestroyed(TForm& form) {
    windows_.erase(&form);
}

void QtBackend::ControlDestroyed(TControl& control) {
    TForm* form = control.ParentForm();
    if (form == nullptr || form == &control) return;
    if (FormWindow* window = windowOf(*form)) window->Forget(control);
}

// ---- the loop --------------------------------------------------------------------------------------

void QtBackend::Run(TApplication& /*application*/) {
    if (ended_) return;
    running_ = true;
    QApplication::exec();
    running_ = false;
}

void QtBackend::Terminate() {
    ended_ = true;
    // Not quit(): that first asks every window to close, and a close request is the form's WM_CLOSE.
    // Outside the loop, exit() would still mark the thread's loops as ended, and every later modal
    // box would close at once.
    if (running_) QCoreApplication::exit(0);
}

void QtBackend::Halt(int code) {
    haltCode_ = code;
    ended_ = true;
    // Leaves every loop at once, a modal one too; no window hears of it.
    if (running_) QCoreApplication::exit(code);
}

// ---- modal boxes -----------------------------------------------------------------------------------

int QtBackend::MessageBox(const MessageText& text, std::string_view caption, win16::UINT style) {
    return RunMessageBox(text, caption, style, anyFormOnTop());
}

std::optional<std::string> QtBackend::OpenFileDialog(const TOpenDialog& dialog) {
    return RunOpenFileDialog(dialog, anyFormOnTop());
}

TMenuItem* QtBackend::PopupMenu(TPopupMenu& menu, int x, int y) {
    auto* owner = dynamic_cast<TForm*>(menu.Owner());
    FormWindow* window = owner == nullptr ? nullptr : windowOf(*owner);
    return RunPopupMenu(menu, QPoint(x, y), window);
}

// ---- one run per settings file ---------------------------------------------------------------------

bool QtBackend::ClaimSettingsFile(const std::string& file) {
    const std::optional<std::string> path = win16::ToUtf8(file);
    if (!path || path->empty() || runningCopy_) return true;
    // The file where its reads and writes go, by its real path: a link, an installed copy's user
    // file and a store copy all name the file that two runs would share.
    std::filesystem::path kept = *path;
    try {
        if (const auto location =
                win16::profile::Locate(kept, win16::profile::ProfileEnvironment::FromProcess()))
            kept = location->target;
        std::error_code error;
        if (std::filesystem::path real = std::filesystem::weakly_canonical(kept, error); !error)
            kept = std::move(real);
    } catch (const std::exception&) {
        // named as given: still one name per file for every run that names it so
    }
    runningCopy_ = std::make_unique<RunningCopy>([this] { comeForward(); });
    if (runningCopy_->ClaimName(RunningCopyName(kept, ::getuid())) == RunningCopy::Claim::Ours) return true;
    if (!ownStartupId_.empty() && qGuiApp->nativeInterface<QNativeInterface::QX11Application>() != nullptr)
        startupNotifier_.Cancel(ownStartupId_);
    return false;
}

void QtBackend::comeForward() {
    TForm* main = Application != nullptr ? Application->MainForm() : nullptr;
    FormWindow* window = main != nullptr ? windowOf(*main) : nullptr;
    if (window == nullptr || !window->isVisible()) return;
    // The window manager decides: the request to activate (_NET_ACTIVE_WINDOW), and where it keeps
    // focus where it is, the call for attention.
    window->raise();
    window->activateWindow();
    QApplication::alert(window);
}

} // namespace vcl::qt
