// A desktop test that drops a file from a real file manager onto the bar: a text file with a space
// and characters beyond ASCII in its name, in a folder of its own shown by pcmanfm (or Thunar).
#pragma once

#include "desktop_fixture.h"
#include "file_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace desktop_testing {

class DropTest : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (!qt_testing::FindProgram("pcmanfm")) GTEST_SKIP() << "pcmanfm is not installed";
        std::filesystem::create_directory(Source());
        testing_support::WriteBytes(File(), "memo\n");
    }

    // A file manager showing the file's folder, placed clear of the bar and of the dialogs (device pixels).
    void OpenFileManager(ScreenPoint at, FileManagerKind kind = FileManagerKind::Pcmanfm) {
        const char* name = FileManager::Program(kind);
        if (!qt_testing::FindProgram(name)) GTEST_SKIP() << name << " is not installed";
        files_ = std::make_unique<FileManager>(*session_, Source(), bar_->ConfigFolder(),
                                               bar_->UserEnvironment(), kind);
        ASSERT_TRUE(files_->WaitPlaced(at)) << name << " did not come up at its place";
        icon_ = files_->WaitForFirstIcon(Root() / "screen.png");
        ASSERT_TRUE(icon_) << "no file icon in " << name << "'s window";
    }
    void OpenFileManager() { OpenFileManager({600, 420}); }

    // Drags the file onto the middle of the bar; the linked-launch dialog that comes up.
    WindowGeometry DropOnBar() const {
        const WindowGeometry bar = session_->Geometry(barWindow_);
        std::string problem;
        EXPECT_TRUE(
            files_->Drag(*icon_, {bar.x + bar.width / 2 + 1, bar.y + bar.height / 2}, barWindow_, &problem))
            << problem << "\n"
            << bar_->Said();
        return WaitForCentredDialog("連動起動", LinkedSize);
    }

    // The general settings dialog from the menu, once it shows.
    WindowGeometry OpenGeneralSettings() const {
        FromMenu(MenuItem::Settings);
        return WaitForCentredDialog("ダイアログ", GeneralSize);
    }

    bool IsOnTop() const {
        return session_->Property(barWindow_, "_NET_WM_STATE").find("_NET_WM_STATE_ABOVE") !=
               std::string::npos;
    }

    std::filesystem::path Source() const { return Root() / "drop-source"; }
    std::filesystem::path File() const { return Source() / "メモ 1.txt"; }

    std::unique_ptr<FileManager> files_;
    std::optional<ScreenPoint> icon_;
};

} // namespace desktop_testing
