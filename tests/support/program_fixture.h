// The program started on the headless backend, with its real settings file beside the test program.
#pragma once

#include "Setini.h"
#include "ZARVOWIN.h"
#include "Zarvomain.h"
#include "about.h"
#include "app_state.h"
#include "forms.h"
#include "headless_backend.h"
#include "program.h"
#include "setexec.h"
#include "settings_fixture.h"
#include "user/window.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace testing_support {

// A control's left, top, width and height, to compare with a form's layout at once.
inline std::array<int, 4> BoundsOf(const vcl::TControl& control) {
    return {control.Left(), control.Top(), control.Width(), control.Height()};
}

// The names of the components that `owner` owns, in the order it made them.
inline std::vector<std::string> MemberNames(const vcl::TComponent& owner) {
    std::vector<std::string> names;
    for (int i = 0; i < owner.ComponentCount(); ++i)
        names.push_back(owner.Components(i)->Name());
    return names;
}

class ProgramTest : public SettingsFileTest {
protected:
    ProgramTest() {
        auto backend = std::make_unique<vcl::headless::HeadlessBackend>();
        desktop = backend.get();
        application = std::make_unique<vcl::TApplication>(std::move(backend));
        win16::SetScreenSize(1024, 768);
    }

    // Start-up as the program makes it, then the message loop's first round: the bar is shown and
    // activated, which runs its set-up.
    void Start() {
        zarvo::StartUp();
        vcl::Application->Run();
    }

    // The windows go, as at the end of a run, so that the next Start() begins anew.
    void Stop() {
        while (vcl::Application->ComponentCount() > 0)
            delete vcl::Application->Components(vcl::Application->ComponentCount() - 1);
    }

    zarvo::ApplicationState& state() { return zarvo::State(); }
    TForm1& bar() { return *zarvo::State().Form1; }

    vcl::headless::HeadlessBackend* desktop = nullptr;
    std::unique_ptr<vcl::TApplication> application;
};

} // namespace testing_support
