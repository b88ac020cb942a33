// A file dragged from a real file manager onto the real bar: the linked-launch dialog comes up in
// the screen's middle, and each of its buttons does its part with the file's full name, in the
// file's folder: the linked programs, the program the desktop associates with text files (a desktop
// entry and mimeapps.list of the fresh user), the editor, a link set through its settings button,
// an unassigned link's box, and the two ways out that start nothing.
#include "drop_fixture.h"

#include <gtest/gtest.h>

namespace desktop_testing {
namespace {

using DropFromFileManager = DropTest;

TEST_F(DropFromFileManager, TheFirstLinkStartsItsProgramWithTheDroppedFileInTheFilesFolder) {
    testing_support::WriteBytes(bar_->SettingsFile(),
                                "[.txt]\nTitle1=Recorder\nFile1=" + Helper().string() + "\n");
    ASSERT_NO_FATAL_FAILURE(StartBar());
    for (const FileManagerKind kind : {FileManagerKind::Pcmanfm, FileManagerKind::Thunar}) {
        SCOPED_TRACE(FileManager::Program(kind));
        ASSERT_NO_FATAL_FAILURE(OpenFileManager({600, 420}, kind));
        const std::size_t before = Launches();
        const WindowGeometry dialog = DropOnBar();
        ASSERT_FALSE(HasFailure());
        Click(dialog, LinkButton1);
        // A name with a space and characters beyond ASCII reaches the program unchanged.
        const std::vector<testing_support::Record> launches = WaitForLaunches(before + 1);
        ASSERT_EQ(launches.size(), before + 1);
        EXPECT_EQ(launches.back().args, std::vector<std::string>{File().string()});
        EXPECT_EQ(launches.back().cwd, Source().string());
        WaitHidden(dialog, "the dialog after the launch");
        files_.reset();
    }
}

class EveryButton : public DropTest {
protected:
    // The helper as the desktop's program for text files.
    void AssociateTextFiles() const {
        const std::filesystem::path applications =
            Root() / "bar" / "home" / ".local" / "share" / "applications";
        std::filesystem::create_directories(applications);
        testing_support::WriteBytes(applications / "zarvo-recorder.desktop",
                                    "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" +
                                        Helper().string() + " %f\nMimeType=text/plain;\n");
        testing_support::WriteBytes(bar_->ConfigFolder() / "mimeapps.list",
                                    "[Default Applications]\ntext/plain=zarvo-recorder.desktop\n");
    }

    // The launch that is `count`th of the test: the dropped file, in its folder.
    void ExpectLaunchOfTheFile(std::size_t count, const char* by) const {
        SCOPED_TRACE(by);
        const std::vector<testing_support::Record> launches = WaitForLaunches(count);
        ASSERT_EQ(launches.size(), count) << bar_->Said();
        EXPECT_EQ(launches.back().args, std::vector<std::string>{File().string()});
        EXPECT_EQ(launches.back().cwd, Source().string());
    }
};

TEST_F(EveryButton, OfTheLinkedLaunchDialogDoesItsPart) {
    testing_support::WriteBytes(bar_->SettingsFile(), "[.TXT]\nTitle1=Recorder\nFile1=" + Helper().string() +
                                                          "\nTitle3=No program\nFile3=\n");
    AssociateTextFiles();
    ASSERT_NO_FATAL_FAILURE(StartBar());

    // The editor, typed into the general settings.
    const WindowGeometry general = OpenGeneralSettings();
    ASSERT_FALSE(HasFailure());
    Click(general, EditorBox);
    Retype(Helper().string());
    Click(general, GeneralOk);
    EXPECT_TRUE(WaitForSetting("CONFIG", "EDITER", Helper().string())) << SettingsText();
    WaitHidden(general, "the general settings after OK");

    ASSERT_NO_FATAL_FAILURE(OpenFileManager());
    WindowGeometry dialog = DropOnBar();
    ASSERT_FALSE(HasFailure());
    Click(dialog, LinkButton1);
    ExpectLaunchOfTheFile(1, "link 1");
    WaitHidden(dialog, "the dialog after link 1");

    dialog = DropOnBar();
    Click(dialog, AssociatedButton);
    ExpectLaunchOfTheFile(2, "the associated program");
    WaitHidden(dialog, "the dialog after the associated program");

    dialog = DropOnBar();
    Click(dialog, EditorButton);
    ExpectLaunchOfTheFile(3, "the editor");
    WaitHidden(dialog, "the dialog after the editor");

    // Link 2 set through its settings button; the dialog stays, and its button 2 starts it.
    dialog = DropOnBar();
    Click(dialog, LinkSettings2);
    const WindowGeometry entry = WaitForCentredDialog("連動ｱﾌﾟﾘｹｰｼｮﾝ設定", EntrySize);
    ASSERT_FALSE(HasFailure());
    TypeEntry(entry, "Second", Helper().string());
    Click(entry, EntryOk);
    EXPECT_TRUE(WaitForSetting(".txt", "File2", Helper().string())) << SettingsText();
    EXPECT_EQ(Setting(".txt", "Title2"), "Second");
    WaitHidden(entry, "the entry dialog after OK");
    EXPECT_TRUE(session_->IsVisible(dialog.window)) << "the linked-launch dialog went with the entry dialog";
    Click(dialog, LinkButton2);
    ExpectLaunchOfTheFile(4, "link 2");
    WaitHidden(dialog, "the dialog after link 2");

    // A link with a title and no program says so in front of the dialog, which stays; its settings
    // button gives it the program, under the title it has.
    dialog = DropOnBar();
    Click(dialog, LinkButton3);
    const std::string box = session_->WaitForWindow("zarvowin");
    ASSERT_FALSE(box.empty()) << "no box for the unassigned link\n" << bar_->Said();
    session_->Keys({"Return"});
    EXPECT_TRUE(testing_support::WaitFor([&] { return !session_->IsVisible(box); })) << "the box stayed";
    EXPECT_TRUE(session_->IsVisible(dialog.window)) << "the dialog went with the box";
    Click(dialog, LinkSettings3);
    const WindowGeometry third = WaitForWindowSized("連動ｱﾌﾟﾘｹｰｼｮﾝ設定", EntrySize);
    TypeEntry(third, std::nullopt, Helper().string());
    Click(third, EntryOk);
    EXPECT_TRUE(WaitForSetting(".txt", "File3", Helper().string())) << SettingsText();
    EXPECT_EQ(Setting(".txt", "Title3"), "No program");
    WaitHidden(third, "the entry dialog after OK");
    Click(dialog, LinkButton3);
    ExpectLaunchOfTheFile(5, "link 3");
    WaitHidden(dialog, "the dialog after link 3");

    // The settings of link 1 left with キャンセル change nothing; Esc and 中止 close the dialog
    // without starting anything.
    const std::string stored = SettingsText();
    dialog = DropOnBar();
    Click(dialog, LinkSettings1);
    const WindowGeometry first = WaitForWindowSized("連動ｱﾌﾟﾘｹｰｼｮﾝ設定", EntrySize);
    Click(first, EntryCancel);
    WaitHidden(first, "the entry dialog after キャンセル");
    EXPECT_EQ(SettingsText(), stored);
    EXPECT_TRUE(testing_support::WaitFor([&] { return ActiveWindow() == dialog.window; }));
    session_->Keys({"Escape"});
    WaitHidden(dialog, "the dialog after Esc");

    dialog = DropOnBar();
    Click(dialog, StopButton);
    WaitHidden(dialog, "the dialog after 中止");
    // Nothing started since link 3: a launch would long be written down by the time the dialog
    // has gone twice more.
    EXPECT_EQ(Launches(), 5u);
}

} // namespace
} // namespace desktop_testing
