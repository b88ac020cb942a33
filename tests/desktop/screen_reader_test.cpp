// What a screen reader hears of the real bar over the accessibility bus (AT-SPI, as Orca reads it):
// every button of the bar has a name, the settings button by its hint, a launcher button by its
// title once a program is assigned and by its number before, and a launcher's name follows its slot.
// The bar is a frame and the dialogs are dialogs; the settings menu, once open, is there with its
// items, and its opening is heard; every edit box is named by its label and labelled by it.
#include "accessibility_bus.h"
#include "desktop_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace desktop_testing {
namespace {

// Prints the names of the buttons in the program's window called argv[1], one a line.
constexpr const char* ListButtons = R"(
import sys, pyatspi
def walk(node):
    for child in node:
        if child is None:
            continue
        if child.getRoleName() == 'push button':
            print(child.name)
        walk(child)
for app in pyatspi.Registry.getDesktop(0):
    if app is not None and app.name == 'zarvowin':
        for window in app:
            if window is not None and window.name == sys.argv[1]:
                walk(window)
)";

// Prints what the program's window called argv[1] holds, one object a line, indented by its depth:
// its role, its name, and the names of the objects that label it.
constexpr const char* DescribeWindow = R"(
import sys, pyatspi
def labels(node):
    found = []
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            found += [relation.getTarget(i).name for i in range(relation.getNTargets())]
    return ' labelled by ' + ', '.join(found) if found else ''
def walk(node, depth):
    print('  ' * depth + node.getRoleName() + ': ' + node.name + labels(node))
    for child in node:
        if child is not None:
            walk(child, depth + 1)
for app in pyatspi.Registry.getDesktop(0):
    if app is not None and app.name == 'zarvowin':
        for window in app:
            if window is not None and window.name == sys.argv[1]:
                walk(window, 0)
)";

// Writes "listening" to the file argv[1], then a line "role: name" for every object of the program
// that takes the focus, for argv[2] seconds: what a screen reader speaks as the focus moves.
constexpr const char* ListenToFocus = R"(
import sys, pyatspi
from gi.repository import GLib
out = open(sys.argv[1], 'w', buffering=1)
def focused(event):
    if event.detail1 and event.source.getApplication().name == 'zarvowin':
        out.write(event.source.getRoleName() + ': ' + event.source.name + '\n')
pyatspi.Registry.registerEventListener(focused, 'object:state-changed:focused')
GLib.timeout_add(int(float(sys.argv[2]) * 1000), pyatspi.Registry.stop)
GLib.idle_add(lambda: out.write('listening\n') and False)
pyatspi.Registry.start()
)";

class ScreenReader : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (const std::optional<std::string> missing = AccessibilityBus::Missing(*session_))
            GTEST_SKIP() << *missing;
        bus_ = std::make_unique<AccessibilityBus>(*session_, *bar_);
    }

    // The bar asks for the accessibility bus whatever the desktop's setting says.
    std::vector<std::string> BarEnvironment() const override {
        return {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1"};
    }

    // The names of the buttons of the window called `window` as the bus reports them, once they
    // are `expected`.
    std::string WaitForNames(const std::string& window, const std::string& expected) const {
        std::string names;
        testing_support::WaitFor([&] {
            names = bus_->Ask(ListButtons, window);
            return names == expected;
        });
        return names;
    }

    // What the bus says of the window called `window`, once `wanted` is in it.
    std::string WaitForDescription(const std::string& window, const std::string& wanted) const {
        std::string said;
        testing_support::WaitFor([&] {
            said = bus_->Ask(DescribeWindow, window);
            return said.find(wanted) != std::string::npos;
        });
        return said;
    }

    std::unique_ptr<AccessibilityBus> bus_;
};

TEST_F(ScreenReader, HearsEveryBarButtonByItsCaptionOrHintAndALaunchersNameFollowsItsSlot) {
    testing_support::WriteBytes(bar_->SettingsFile(),
                                "[RUN2]\nTitle=Recorder\nFile=" + Helper().string() + "\n");
    ASSERT_NO_FATAL_FAILURE(StartBar());
    const std::string bar = "Zarvo for Win";
    EXPECT_EQ(WaitForNames(bar, "各種設定\n1\nRecorder\n3\n4\n"), "各種設定\n1\nRecorder\n3\n4\n");

    // The entry dialog's buttons keep their captions.
    FromMenu(MenuItem::Launcher1);
    const std::string title = "ﾗﾝﾁｬｰﾎﾞﾀﾝ1設定";
    const WindowGeometry entry = WaitForCentredDialog(title, EntrySize);
    ASSERT_FALSE(HasFailure());
    const std::string buttons = WaitForNames(title, "OK\nｷｬﾝｾﾙ\n参照\nクリア\n");
    for (const char* caption : {"OK\n", "ｷｬﾝｾﾙ\n", "参照\n", "クリア\n"})
        EXPECT_NE(buttons.find(caption), std::string::npos) << caption << " in\n" << buttons;

    TypeEntry(entry, "Mail", Helper().string());
    Click(entry, EntryOk);
    ASSERT_TRUE(WaitForSetting("RUN1", "File", Helper().string())) << SettingsText();
    EXPECT_EQ(WaitForNames(bar, "各種設定\nMail\nRecorder\n3\n4\n"), "各種設定\nMail\nRecorder\n3\n4\n");
}

TEST_F(ScreenReader, TheBarIsAFrameWhoseOpenMenuIsHeardWithItsItems) {
    ASSERT_NO_FATAL_FAILURE(StartBar());
    const std::string bar = "Zarvo for Win";
    EXPECT_EQ(WaitForDescription(bar, "frame: Zarvo for Win\n").substr(0, 21), "frame: Zarvo for Win\n");

    // Listening from before the menu opens, as a screen reader does.
    const std::filesystem::path heard = Root() / "heard.txt";
    qt_testing::ChildProcess listener({"/usr/bin/python3", "-c", ListenToFocus, heard.string(), "30"},
                                      session_->Environment(bar_->UserEnvironment()));
    ASSERT_TRUE(testing_support::WaitFor([&] { return testing_support::ReadBytes(heard) == "listening\n"; }))
        << testing_support::ReadBytes(heard);

    // By the keyboard, as a screen reader's user opens it: Enter presses the settings button.
    session_->Run({"xdotool", "windowactivate", "--sync", barWindow_});
    session_->Keys({"Return"});
    const WindowGeometry menu = WaitForMenu();
    ASSERT_FALSE(menu.window.empty());
    // Its opening is heard before any item is chosen: the menu takes the focus.
    EXPECT_TRUE(testing_support::WaitFor([&] {
        return testing_support::ReadBytes(heard).find("\npopup menu: \n") != std::string::npos;
    })) << testing_support::ReadBytes(heard);
    // The menu and its items, in their order, under the bar.
    const std::string items = "  popup menu: \n"
                              "    menu item: 設定\n"
                              "    menu item: タイトルバー\n"
                              "    menu item: ランチャ－１設定\n"
                              "    menu item: ランチャ－２設定\n"
                              "    menu item: ランチャ－３設定\n"
                              "    menu item: ランチャ－４設定\n"
                              "    menu item: バージョン表示\n"
                              "    menu item: 終了\n";
    const std::string described = WaitForDescription(bar, items);
    EXPECT_NE(described.find(items), std::string::npos) << described;
    // The first Down is heard as the first item.
    session_->Keys({"Down"});
    EXPECT_TRUE(testing_support::WaitFor([&] {
        return testing_support::ReadBytes(heard).find("\nmenu item: 設定\n") != std::string::npos;
    })) << testing_support::ReadBytes(heard);
    session_->Keys({"Escape"});
    EXPECT_TRUE(testing_support::WaitFor([&] { return !session_->IsVisible(menu.window); }));
    EXPECT_EQ(WaitForDescription(bar, "").find("popup menu"), std::string::npos) << "the closed menu stayed";
}

TEST_F(ScreenReader, TheDialogsAreDialogsAndEveryEditBoxIsNamedAndLabelledByItsLabel) {
    ASSERT_NO_FATAL_FAILURE(StartBar());
    struct Case {
        MenuItem command;
        std::string window;
        Size size;
        std::vector<std::string> boxes; // as the bus describes each edit box, in the window's order
    };
    const Case cases[] = {
        {MenuItem::Launcher1,
         "ﾗﾝﾁｬｰﾎﾞﾀﾝ1設定",
         EntrySize,
         {"  text: タイトル labelled by タイトル 　：\n", "  text: 起動ﾌｧｲﾙ名 labelled by 起動ﾌｧｲﾙ名：\n"}},
        {MenuItem::Settings,
         "ダイアログ",
         GeneralSize,
         {"  text: 標準連動エデイタファイル名 labelled by 標準連動エデイタファイル名\n"}},
        {MenuItem::Version, "バージョン情報", AboutSize, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        FromMenu(c.command);
        ASSERT_FALSE(WaitForWindowSized(c.window, c.size).window.empty());
        const std::string described = WaitForDescription(c.window, "dialog: " + c.window + "\n");
        EXPECT_EQ(described.rfind("dialog: " + c.window + "\n", 0), 0u) << described;
        for (const std::string& box : c.boxes)
            EXPECT_NE(described.find(box), std::string::npos) << box << "in\n" << described;
        // No box without a name.
        EXPECT_EQ(described.find("  text: \n"), std::string::npos) << described;
    }
}

// A launcher changed in the settings file by hand while the bar runs: its new title is heard at
// once, and the next click starts its new program.
TEST_F(ScreenReader, ALauncherEditedByHandWhileTheBarRunsShowsItsNewTitleAndStartsItsNewProgram) {
    testing_support::WriteBytes(bar_->SettingsFile(), "[RUN2]\nTitle=Recorder\nFile=/bin/true\n");
    ASSERT_NO_FATAL_FAILURE(StartBar());
    const std::string bar = "Zarvo for Win";
    ASSERT_EQ(WaitForNames(bar, "各種設定\n1\nRecorder\n3\n4\n"), "各種設定\n1\nRecorder\n3\n4\n");

    // As an editor saves: a new file renamed over the old one.
    const std::filesystem::path edited = Root() / "edited.ini";
    testing_support::WriteBytes(edited, "[RUN2]\nTitle=Edited\nFile=" + Helper().string() + "\n");
    std::filesystem::rename(edited, bar_->SettingsFile());
    EXPECT_EQ(WaitForNames(bar, "各種設定\n1\nEdited\n3\n4\n"), "各種設定\n1\nEdited\n3\n4\n");
    ClickBarButton(2);
    EXPECT_EQ(WaitForLaunch(), "argc=0\ncwd=" + Helper().parent_path().string() + "\n");
}

} // namespace
} // namespace desktop_testing
