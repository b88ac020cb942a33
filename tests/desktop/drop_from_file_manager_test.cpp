// A file dragged from a real file manager onto the real bar: the linked-launch dialog comes up in
// the screen's middle, and its first link button starts the program linked to the file's extension
// with the file's full name, in the file's folder.
#include "desktop_fixture.h"
#include "file_manager.h"

#include <gtest/gtest.h>

namespace desktop_testing {
namespace {

using DropFromFileManager = DesktopTest;

TEST_F(DropFromFileManager, TheFirstLinkStartsItsProgramWithTheDroppedFileInTheFilesFolder) {
    if (!qt_testing::FindProgram("pcmanfm")) GTEST_SKIP() << "pcmanfm is not installed";
    // A name with a space and characters beyond ASCII, which must reach the program unchanged.
    const std::filesystem::path source = Root() / "drop-source";
    std::filesystem::create_directory(source);
    const std::filesystem::path file = source / "メモ 1.txt";
    testing_support::WriteBytes(file, "memo\n");
    testing_support::WriteBytes(bar_->SettingsFile(),
                                "[.txt]\nTitle1=Recorder\nFile1=" + Helper().string() + "\n");
    ASSERT_NO_FATAL_FAILURE(StartBar());

    // The file manager stays clear of the bar and of the dialog to come.
    FileManager files(*session_, source, bar_->ConfigFolder(), bar_->UserEnvironment());
    ASSERT_TRUE(files.WaitPlaced({600, 420})) << "pcmanfm did not come up at its place";
    const std::optional<ScreenPoint> icon = files.WaitForFirstIcon(Root() / "screen.png");
    ASSERT_TRUE(icon) << "no file icon in pcmanfm's window";
    files.Drag(*icon, {100, 18}); // the middle of the bar

    const WindowGeometry dialog = WaitForCentredDialog("連動起動", LinkedSize);
    ASSERT_FALSE(HasFailure());
    ClickAt(dialog, 80, 12); // button1, which shows the first link's title
    EXPECT_EQ(WaitForLaunch(), "argc=1\narg=" + file.string() + "\x1e\ncwd=" + source.string() + "\n");
    EXPECT_TRUE(testing_support::WaitFor([&] { return !session_->IsVisible(dialog.window); }))
        << "the dialog stayed after the launch";
}

} // namespace
} // namespace desktop_testing
