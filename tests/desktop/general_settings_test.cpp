// The general settings of the real bar: stay-on-top switched off and on again (in both window
// manager protocols), with drops from pcmanfm still reaching the bar after each switch; the bar's
// place stored after a drag by its caption; and a restart that finds the place, a launcher slot, the
// editor and the links back; and on a slow disk, an OK followed at once by a termination signal or
// the menu's exit: the bar ends with status 0 once the keys are on disk.
#include "drop_fixture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

namespace desktop_testing {
namespace {

using GeneralSettings = DropTest;

TEST_F(GeneralSettings, StayOnTopSwitchesOffAndOnAndTheBarStillTakesDrops) {
    // The root window announces the older layer protocol too, as icewm does, which keeps a window in
    // the layer it was mapped in whatever _NET_WM_STATE says.
    session_->Run({"xprop", "-root", "-f", "_WIN_PROTOCOLS", "32a", "-set", "_WIN_PROTOCOLS", "_WIN_LAYER"});
    ASSERT_NO_FATAL_FAILURE(StartBar());
    ASSERT_TRUE(IsOnTop());
    ASSERT_NO_FATAL_FAILURE(OpenFileManager());

    for (const bool onTop : {false, true}) {
        SCOPED_TRACE(onTop ? "switched on again" : "switched off");
        const WindowGeometry general = OpenGeneralSettings();
        ASSERT_FALSE(HasFailure());
        Toggle(general, OnTopBox);
        Click(general, GeneralOk);
        EXPECT_TRUE(WaitForSetting("CONFIG", "ONTOP", onTop ? "1" : "0")) << SettingsText();
        EXPECT_TRUE(testing_support::WaitFor([&] { return IsOnTop() == onTop; }))
            << session_->Property(barWindow_, "_NET_WM_STATE");
        // Layer 6 is on top, 4 normal.
        const std::string layer = onTop ? "= 6" : "= 4";
        EXPECT_TRUE(testing_support::WaitFor([&] {
            return session_->Property(barWindow_, "_WIN_LAYER").find(layer) != std::string::npos;
        })) << session_->Property(barWindow_, "_WIN_LAYER");
        // The same window, in its place.
        EXPECT_TRUE(BarProgram::InCorner(session_->Geometry(barWindow_)));

        const WindowGeometry dialog = DropOnBar();
        ASSERT_FALSE(HasFailure()) << "a drop after the switch did not reach the bar";
        Click(dialog, StopButton);
        WaitHidden(dialog, "the dialog after 中止");
    }
}

TEST_F(GeneralSettings, AStoredPlaceSlotEditorAndLinksAreBackAfterARestart) {
    testing_support::WriteBytes(bar_->SettingsFile(),
                                "[.txt]\nTitle1=Recorder\nFile1=" + Helper().string() + "\n");
    ASSERT_NO_FATAL_FAILURE(StartBar());

    // Launcher slot 4, typed.
    FromMenu(MenuItem::Launcher4);
    const WindowGeometry entry = WaitForCentredDialog("ﾗﾝﾁｬｰﾎﾞﾀﾝ4設定", EntrySize);
    ASSERT_FALSE(HasFailure());
    TypeEntry(entry, std::nullopt, Helper().string());
    Click(entry, EntryOk);
    ASSERT_TRUE(WaitForSetting("RUN4", "File", Helper().string())) << SettingsText();

    // The caption into view, and the bar dragged by it, as a hand moves a window.
    FromMenu(MenuItem::TitleBar);
    ASSERT_NO_FATAL_FAILURE(WaitForBarNear(0, 26));
    ASSERT_FALSE(HasFailure());
    session_->Drag(90, 10, 390, 210);
    WindowGeometry moved, before;
    ASSERT_TRUE(testing_support::WaitFor([&] {
        before = moved;
        moved = session_->Geometry(barWindow_);
        return moved.x > 200 && moved.y > 150 && moved.x == before.x && moved.y == before.y; // settled
    })) << moved.report;

    // Stored with the position box ticked, stay-on-top cleared, a new editor.
    const WindowGeometry general = OpenGeneralSettings();
    ASSERT_FALSE(HasFailure());
    Toggle(general, PositionBox);
    Toggle(general, OnTopBox);
    Click(general, EditorBox);
    Retype(Helper().string());
    Click(general, GeneralOk);
    ASSERT_TRUE(WaitForSetting("CONFIG", "EDITER", Helper().string())) << SettingsText();
    EXPECT_EQ(Setting("CONFIG", "LEFT"), std::to_string(moved.x - 3)) << SettingsText() << moved.report;
    EXPECT_EQ(Setting("CONFIG", "TOP"), std::to_string(moved.y - 26)) << SettingsText() << moved.report;
    EXPECT_EQ(Setting("CONFIG", "ONTOP"), "0");
    const std::string stored = SettingsText();

    // Started again: at its place, on top whatever ONTOP holds, with slot 4, the editor and the link.
    ASSERT_NO_FATAL_FAILURE(RestartBarAt(moved.x, moved.y));
    EXPECT_TRUE(IsOnTop());
    ClickBarButton(4);
    const std::vector<testing_support::Record> slot = WaitForLaunches(1);
    ASSERT_EQ(slot.size(), 1u);
    EXPECT_TRUE(slot[0].args.empty());
    EXPECT_EQ(slot[0].cwd, Helper().parent_path().string());

    ASSERT_NO_FATAL_FAILURE(OpenFileManager());
    for (const Control button : {EditorButton, LinkButton1}) {
        const WindowGeometry dialog = DropOnBar();
        ASSERT_FALSE(HasFailure());
        const std::size_t before = Launches();
        Click(dialog, button);
        const std::vector<testing_support::Record> launches = WaitForLaunches(before + 1);
        ASSERT_EQ(launches.size(), before + 1);
        EXPECT_EQ(launches.back().args, std::vector<std::string>{File().string()});
    }
    EXPECT_EQ(SettingsText(), stored) << "a restart or a drop wrote to the settings file";
}

// A disk whose every flush takes 1.5 s (a USB stick, a network home), for the bar alone.
class OnASlowDisk : public GeneralSettings {
protected:
    std::vector<std::string> BarEnvironment() const override {
        return {std::string("LD_PRELOAD=") + ZARVO_SLOW_FSYNC, "ZARVO_SLOW_FSYNC_MS=1500"};
    }
    void SetUp() override {
        // The shim comes before a sanitizer's run-time in a sanitizer build; that is fine here.
        const char* asan = std::getenv("ASAN_OPTIONS");
        setenv("ASAN_OPTIONS",
               ((asan != nullptr ? std::string(asan) + ":" : std::string()) + "verify_asan_link_order=0")
                   .c_str(),
               1);
        GeneralSettings::SetUp();
    }
};

TEST_F(OnASlowDisk, EveryWayOutJustAfterAnOkEndsWithStatusZeroAndTheKeysOnDisk) {
    // Every way out of the bar, each right after an OK whose save takes two slow flushes; the end of
    // the X session last, since nothing comes after it.
    enum class Way { Signal, Menu, SessionEnd };
    const struct {
        const char* name;
        Way way;
        int signal;
    } ways[] = {{"SIGTERM", Way::Signal, SIGTERM},
                {"SIGINT", Way::Signal, SIGINT},
                {"SIGHUP", Way::Signal, SIGHUP},
                {"終了", Way::Menu, 0},
                {"the X session's end", Way::SessionEnd, 0}};
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        std::filesystem::remove(bar_->SettingsFile());
        ASSERT_NO_FATAL_FAILURE(StartBar());
        const WindowGeometry general = OpenGeneralSettings();
        ASSERT_FALSE(HasFailure());
        Toggle(general, OnTopBox);
        Click(general, GeneralOk);
        // The OK is over (its dialog gone) long before its commit's two flushes are.
        WaitHidden(general, "the dialog after OK");
        EXPECT_FALSE(std::filesystem::exists(bar_->SettingsFile()));
        switch (way.way) {
        case Way::Signal:
            bar_->Signal(way.signal);
            break;
        case Way::Menu:
            FromMenu(MenuItem::Exit);
            break;
        case Way::SessionEnd:
            session_->EndServer();
            break;
        }
        const std::optional<int> status = bar_->Wait(std::chrono::seconds(20));
        ASSERT_TRUE(status.has_value()) << bar_->Said() << bar_->Threads(*session_);
        // Qt ends a program whose X connection broke with exit(1); every other way is a clean end.
        if (way.way != Way::SessionEnd) {
            EXPECT_EQ(status, 0) << bar_->Said();
        }
        EXPECT_EQ(testing_support::ReadBytes(bar_->SettingsFile()),
                  "[CONFIG]\nONTOP=0\nEDITER=NOTEPAD.EXE\n");
        if (way.way != Way::SessionEnd) {
            ASSERT_TRUE(testing_support::WaitFor([&] { return !session_->IsVisible(barWindow_); }));
        }
    }
}

} // namespace
} // namespace desktop_testing
