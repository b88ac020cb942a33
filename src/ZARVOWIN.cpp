// Zarvo for Windows: a tool bar that stays on top, with four launcher buttons and a drop target.
#include "ZARVOWIN.h"

#include "Exec.h"
#include "Setini.h"
#include "Zarvomain.h"
#include "about.h"
#include "app_state.h"
#include "program.h"
#include "setexec.h"
#include "settings.h"
#include "win16.h"

void zarvo::StartUp() {
    // Before anything else: the platform takes its per-user folder and its switches from the name.
    win16::SetApplicationName("zarvo");
    ApplicationState& state = State();
    state = ApplicationState{};
    vcl::Application->SetTitle("Zarvo for Windows");
    vcl::Application->CreateForm(state.Form1);
    vcl::Application->CreateForm(state.AboutBox);
    vcl::Application->CreateForm(state.BtnBottomDlg);
    vcl::Application->CreateForm(state.BtnRightDlg);
    vcl::Application->CreateForm(state.BtnRightDlg1);
}

// The command line is not read: the program behaves the same with arguments as without. Only the
// two answers below are given, as every program here gives them, without starting the bar.
int vcl::ProgramMain() {
    zarvo::StartUp();
    // One bar per settings file: a second start brings the running bar forward and ends.
    if (!Application->Backend().ClaimSettingsFile(zarvo::SettingsFile())) return 0;
    Application->Run();
    return 0;
}

std::string_view vcl::ProgramHelp() {
    return "Usage: zarvowin [--help | --version]\n"
           "Zarvo for Win: a tiny always-on-top bar with four launcher buttons. A file dropped on it\n"
           "opens with a program linked to its extension, the program associated with it, or the editor.\n"
           "\n"
           "  --help     show this text and exit\n"
           "  --version  show the version and exit\n"
           "\n"
           "Any other argument is ignored. The bar needs an X11 display (on Wayland, XWayland).\n"
           "Its settings are zarvowin.ini beside the program, or for an installed copy\n"
           "$XDG_CONFIG_HOME/zarvo/zarvowin.ini (~/.config/zarvo/zarvowin.ini). See zarvowin(1).\n";
}

std::string_view vcl::ProgramVersion() {
    return "zarvowin " ZARVO_VERSION "\n"
           "Zarvo for Win, under the MIT licence.\n";
}
