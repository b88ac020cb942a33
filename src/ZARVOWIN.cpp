// Zarvo for Windows: a tool bar that stays on top, with four launcher buttons and a drop target.
#include "ZARVOWIN.h"

#include "Exec.h"
#include "Setini.h"
#include "Zarvomain.h"
#include "about.h"
#include "app_state.h"
#include "program.h"
#include "setexec.h"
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

// The command line is not read: the program behaves the same with arguments as without.
int vcl::ProgramMain() {
    zarvo::StartUp();
    Application->Run();
    return 0;
}
