/*
 * Drives the bar's drop component through a simulated desktop and checks what reaches its OnDrop
 * handler. The fixture swaps in a recording handler, so a test makes a drop and then compares the
 * recorded name lists, the component's own state and the message boxes shown. Later tests create
 * further components on other owners to see which window they serve and how their window
 * procedures chain and unchain.
 */
#include "DragDrop.h"
#include "program_fixture.h"
#include "shell/drop.h"
#include "sysutils.h"

#include <gtest/gtest.h>

using namespace vcl;
using testing_support::ProgramTest;

namespace {

class DragDropTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        Start();
        // One entry is recorded per event, not per file, so the size of drops counts events. The
        // names must be copied here because the component's list is empty again once the handler
        // has returned.
        DragDrop1().OnDrop = [this](TObject* sender) {
            EXPECT_EQ(sender, &DragDrop1());
            std::vector<std::string> names;
            for (int i = 0; i < DragDrop1().Files().Count(); ++i)
                names.push_back(DragDrop1().Files()[i]);
            drops.push_back(names);
        };
    }
    TDragDrop& DragDrop1() { return *bar().DragDrop1; }
    std::vector<std::vector<std::string>> drops;
};

TEST_F(DragDropTest, ADropOfThreeFilesIsOneEventWithTheNamesInOrder) {
    EXPECT_EQ(DragDrop1().DropPoint(), (win16::POINT{0, 0}));
    EXPECT_EQ(DragDrop1().WindowHandle(), bar().Handle());
    EXPECT_TRUE(DragDrop1().Enabled());
    ASSERT_TRUE(desktop->Drop(bar(), {"/home/u/a.txt", "/home/u/My Files/b.TXT", "/c"}, {40, 12}));
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0], (std::vector<std::string>{"/home/u/a.txt", "/home/u/My Files/b.TXT", "/c"}));
    // The list is cleared after the event, while the drop point stays readable until later.
    EXPECT_EQ(DragDrop1().Files().Count(), 0);
    EXPECT_EQ(DragDrop1().DropPoint(), (win16::POINT{40, 12}));
}

TEST_F(DragDropTest, TheSwitchRegistersTheWindowAndADirectDropIsReadAnyway) {
    DragDrop1().SetEnabled(false);
    EXPECT_FALSE(win16::IsDropTarget(bar().Handle()));
    EXPECT_FALSE(desktop->Drop(bar(), {"/x"}, {1, 1}));
    // A drop message that reaches the window all the same is still read and reported.
    const win16::HDROP drop = win16::CreateDrop({"/y"}, {2, 2});
    win16::SendMessage(bar().Handle(), win16::WM_DROPFILES, static_cast<win16::WPARAM>(drop), 0);
    // Exactly one entry also proves that the refused drop of /x raised no event.
    EXPECT_EQ(drops, (std::vector<std::vector<std::string>>{{"/y"}}));
    // Index 0xFFFF asks for the number of files.
    EXPECT_EQ(win16::DragQueryFile(drop, 0xFFFF, nullptr, 0), 0u); // released
    DragDrop1().SetEnabled(true);
    EXPECT_TRUE(desktop->Drop(bar(), {"/z"}, {3, 3}));
    EXPECT_EQ(drops.size(), 2u);
}

TEST_F(DragDropTest, EveryOtherMessageReachesTheBarUnchanged) {
    // Activation still arrives through the hooked procedure: the bar's set-up ran at the start.
    EXPECT_TRUE(bar().SettingsLoaded);
    desktop->Deactivate();
    EXPECT_FALSE(bar().Active());
    desktop->Activate(bar());
    EXPECT_TRUE(bar().Active());
    // Closing comes last because it terminates the application.
    desktop->Close(bar());
    EXPECT_TRUE(vcl::Application->Terminated());
}

TEST_F(DragDropTest, AFailingHandlerIsShownAndTheNextDropIsReportedNormally) {
    // Takes the recorder's place, so this test counts message boxes instead of drops.
    DragDrop1().OnDrop = [](TObject*) { throw Exception("boom"); };
    desktop->Drop(bar(), {"/a", "/b"}, {1, 1});
    ASSERT_EQ(desktop->messageBoxes.size(), 1u);
    EXPECT_EQ(desktop->messageBoxes[0].text, "boom。");
    EXPECT_EQ(DragDrop1().Files().Count(), 2); // kept until the next drop clears them
    int reported = 0;
    DragDrop1().OnDrop = [&](TObject*) { reported = DragDrop1().Files().Count(); };
    desktop->Drop(bar(), {"/c"}, {1, 1});
    // One, not three: the two names left by the failed event are cleared before the new one is
    // added.
    EXPECT_EQ(reported, 1);
    EXPECT_EQ(DragDrop1().Files().Count(), 0);
}

TEST_F(DragDropTest, ANameTooLongForTheBufferRefusesTheDropInsteadOfCuttingIt) {
    const std::string longest = "/" + std::string(254, 'n');
    desktop->Drop(bar(), {longest}, {1, 1});
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0][0], longest); // 255 bytes fit
    // The second name has 256 bytes. The valid /ok ahead of it is not reported either: the whole
    // drop is refused.
    desktop->Drop(bar(), {"/ok", longest + "x"}, {1, 1});
    EXPECT_EQ(drops.size(), 1u);
    ASSERT_EQ(desktop->messageBoxes.size(), 1u);
    EXPECT_EQ(desktop->messageBoxes[0].text, "ファイル名が長すぎます（255バイトまで）。");
    EXPECT_EQ(DragDrop1().Files().Count(), 0);
}

TEST_F(DragDropTest, TheServedWindowIsTheNearestFormAmongTheOwnersOrTheApplications) {
    // A plain component between the two, so the search has to go up two owners, from holder to
    // AboutBox, to find a form.
    auto* holder = Create<TComponent>(state().AboutBox);
    auto* nested = Create<TDragDrop>(holder);
    EXPECT_EQ(nested->WindowHandle(), state().AboutBox->Handle());

    auto* onApplication = Create<TDragDrop>(vcl::Application);
    EXPECT_EQ(onApplication->WindowHandle(), vcl::Application->Handle());
    EXPECT_TRUE(win16::IsDropTarget(vcl::Application->Handle()));

    // Without a form or the application the failure is shown and no window is touched.
    TComponent loose(nullptr);
    // Counted beforehand so that only the orphan's own box is measured.
    const std::size_t boxes = desktop->messageBoxes.size();
    auto* orphan = Create<TDragDrop>(&loose);
    EXPECT_EQ(orphan->WindowHandle(), win16::HWND{});
    EXPECT_EQ(desktop->messageBoxes.size(), boxes + 1);
}

TEST_F(DragDropTest, GoingAwayGivesTheWindowItsProcedureBackOnlyIfStillHooked) {
    const win16::HWND about = state().AboutBox->Handle();
    const win16::LONG original = win16::GetWindowLong(about, win16::GWL_WNDPROC);
    auto* first = Create<TDragDrop>(state().AboutBox);
    // The chain is now second, then first, then the original procedure; each remembers the one it
    // found.
    auto* second = Create<TDragDrop>(state().AboutBox); // hooks in front of the first
    const win16::LONG secondProc = win16::GetWindowLong(about, win16::GWL_WNDPROC);
    delete first; // no longer the window's procedure: leaves it alone
    EXPECT_EQ(win16::GetWindowLong(about, win16::GWL_WNDPROC), secondProc);
    // Second is still the window's procedure, so it puts back what it had found, which is first's
    // and not the original.
    delete second;
    EXPECT_NE(win16::GetWindowLong(about, win16::GWL_WNDPROC), original); // the freed first's thunk
    // Messages through a freed thunk go nowhere, and nothing crashes.
    EXPECT_EQ(win16::SendMessage(about, win16::WM_USER, 0, 0), 0);
}

} // namespace
