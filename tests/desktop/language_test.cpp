// The real bar on a desktop in English: the menu by the keyboard, the general and entry dialogs, a
// drop from a file manager and the linked-launch dialog, and a message box, each seen in English by
// its window's title and heard in English over the accessibility bus (AT-SPI, as Orca reads it).
// On a Japanese desktop, Qt's own file dialog speaks Japanese too.
#include "accessibility_bus.h"
#include "drop_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>

namespace desktop_testing {
namespace {

class InALanguage : public DropTest {
protected:
    explicit InALanguage(std::string lang) : lang_(std::move(lang)) {}

    void SetUp() override {
        DropTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (const std::optional<std::string> missing = AccessibilityBus::Missing(*session_))
            GTEST_SKIP() << *missing;
        bus_ = std::make_unique<AccessibilityBus>(*session_, *bar_);
    }

    std::vector<std::string> BarEnvironment() const override {
        return {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1", "LANG=" + lang_};
    }

    std::string WaitForNames(const std::string& window, const std::vector<std::string>& expected) const {
        return bus_->WaitForNames(window, expected);
    }

    // The settings menu by the keyboard: Enter on the bar opens it, Down `downs` times and Enter chooses.
    void ChooseByKeyboard(int downs) const {
        session_->Run({"xdotool", "windowactivate", "--sync", barWindow_});
        // The window manager's answer is not yet the bar's: a key pressed before the bar has taken
        // the focus (xfwm4 hands it over a moment after a dialog closed) goes nowhere.
        EXPECT_TRUE(testing_support::WaitFor([&] { return bus_->IsActive("Zarvo for Win"); }))
            << "the bar did not become the active window";
        session_->Keys({"Return"});
        if (WaitForMenu().window.empty()) return;
        for (int i = 0; i < downs; ++i)
            session_->Keys({"Down"});
        session_->Keys({"Return"});
    }

    std::string lang_;
    std::unique_ptr<AccessibilityBus> bus_;
};

class InEnglish : public InALanguage {
protected:
    InEnglish() : InALanguage("en_US.UTF-8") {}
};

class InJapanese : public InALanguage {
protected:
    InJapanese() : InALanguage("ja_JP.UTF-8") {}
};

TEST_F(InEnglish, TheMainPathIsSeenAndHeardInEnglish) {
    ASSERT_NO_FATAL_FAILURE(StartBar());
    WaitForNames("Zarvo for Win", {"push button:Settings", "push button:1", "push button:4"});

    // The menu by the keyboard (its items' texts: tests/qt/language_test.cpp; the pop-up menu is
    // not on the bus as a window of the program).
    ChooseByKeyboard(1);
    const WindowGeometry general = WaitForCentredDialog("Dialog", GeneralSize);
    ASSERT_FALSE(HasFailure());
    WaitForNames("Dialog", {"push button:OK", "push button:Cancel", "push button:Browse",
                            "check box:Save the current position.", "check box:Always show in front.",
                            "label:File name of the default editor"});
    session_->Keys({"Escape"});
    WaitHidden(general, "the general settings dialog after Esc");

    ChooseByKeyboard(3);
    const WindowGeometry entry = WaitForCentredDialog("Launcher button 1 settings", EntrySize);
    ASSERT_FALSE(HasFailure());
    WaitForNames("Launcher button 1 settings", {"push button:OK", "push button:Cancel", "push button:Browse",
                                                "push button:Clear", "label:Title:", "label:File to start:"});
    session_->Keys({"Escape"});
    WaitHidden(entry, "the entry dialog after Esc");

    // A drop from the file manager; the dialog's unassigned link answers with a message box.
    ASSERT_NO_FATAL_FAILURE(OpenFileManager());
    const WindowGeometry bar = session_->Geometry(barWindow_);
    std::string problem;
    ASSERT_TRUE(
        files_->Drag(*icon_, {bar.x + bar.width / 2 + 1, bar.y + bar.height / 2}, barWindow_, &problem))
        << problem;
    const WindowGeometry linked = WaitForCentredDialog("Linked launch", LinkedSize);
    ASSERT_FALSE(HasFailure());
    WaitForNames("Linked launch",
                 {"push button:Unassigned", "push button:Default application", "push button:Start editor",
                  "push button:Stop", "push button:Linked application 1 settings",
                  "push button:Linked application 2 settings", "push button:Linked application 3 settings"});
    Click(linked, LinkButton1);
    const std::string box = session_->WaitForWindow("zarvowin");
    ASSERT_FALSE(box.empty()) << "no message box\n" << bar_->Said();
    WaitForNames("zarvowin", {"label:This button is not assigned", "push button:OK"});
    session_->Keys({"Return"});
    EXPECT_TRUE(testing_support::WaitFor([&] { return !session_->IsVisible(box); }));
}

TEST_F(InJapanese, TheFileDialogsOwnButtonsAndTitleAreJapanese) {
    ASSERT_NO_FATAL_FAILURE(StartBar());
    FromMenu(MenuItem::Launcher1);
    const WindowGeometry entry = WaitForCentredDialog("ﾗﾝﾁｬｰﾎﾞﾀﾝ1設定", EntrySize);
    ASSERT_FALSE(HasFailure());
    Click(entry, EntryBrowse);
    const std::string dialog = session_->WaitForWindow("開く");
    ASSERT_FALSE(dialog.empty()) << "no file dialog called 開く\n" << bar_->Said();
    const std::string names = WaitForNames("開く", {"push button:キャンセル"});
    EXPECT_EQ(names.find("push button:Cancel"), std::string::npos) << names;
    EXPECT_NE(names.find("push button:開く"), std::string::npos) << names;
    session_->Keys({"Escape"});
    EXPECT_TRUE(testing_support::WaitFor([&] { return !session_->IsVisible(dialog); }));
}

// Prints what the bar's open menu says over the bus, one item a line: the window called argv[1].
constexpr const char* ListMenuItems = R"(
import sys, pyatspi
def walk(node):
    for child in node:
        if child is None:
            continue
        if child.getRoleName() == 'menu item':
            print(child.name)
        walk(child)
for app in pyatspi.Registry.getDesktop(0):
    if app is not None and app.name == 'zarvowin':
        for window in app:
            if window is not None and window.name == sys.argv[1]:
                walk(window)
)";

// Prints the translations of the menu's texts in the catalogue argv[1] (its sources for Japanese),
// in the menu's order, one a line.
constexpr const char* CatalogueMenu = R"(
import sys, xml.etree.ElementTree as ET
menu = ['設定', 'タイトルバー', 'ランチャ－１設定', 'ランチャ－２設定', 'ランチャ－３設定',
        'ランチャ－４設定', 'バージョン表示', '終了']
said = {}
if sys.argv[1] != '-':
    for context in ET.parse(sys.argv[1]).getroot().iter('context'):
        if context.findtext('name') == 'Form1':
            said = {m.findtext('source'): m.findtext('translation') for m in context.iter('message')}
for text in menu:
    print(said.get(text, text))
)";

class InEveryLanguage : public InALanguage {
protected:
    InEveryLanguage() : InALanguage("C.UTF-8") {}
};

// A program copied alone into an empty folder (no catalogue beside it or in a share folder), on a
// desktop in each language it carries: the settings menu, opened by the keyboard, is heard in that
// language, item by item as its catalogue says, and in Japanese as the original's.
TEST_F(InEveryLanguage, TheMenuIsHeardInEachLanguageFromAProgramCopiedAlone) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Root()))
        EXPECT_NE(entry.path().extension(), ".qm") << entry.path();
    EXPECT_FALSE(std::filesystem::exists(Root() / "share"));
    std::istringstream languages(ZARVO_LANGUAGES);
    std::vector<std::string> heard;
    for (std::string language; languages >> language;) {
        SCOPED_TRACE(language);
        lang_ = language + ".UTF-8";
        const std::string catalogue =
            language == "ja" ? "-" : std::string(ZARVO_CATALOGUES) + "/zarvowin_" + language + ".ts";
        const std::string expected =
            qt_testing::RunProgram({"/usr/bin/python3", "-c", CatalogueMenu, catalogue},
                                   {"LC_ALL=C.UTF-8", "PYTHONIOENCODING=utf-8"})
                .out;
        ASSERT_EQ(std::count(expected.begin(), expected.end(), '\n'), 8) << expected;
        ASSERT_NO_FATAL_FAILURE(StartBar());
        session_->Run({"xdotool", "windowactivate", "--sync", barWindow_});
        // (Not WaitForMenu: a menu of longer words is wider than it is tall.)
        session_->Keys({"Return"});
        std::string items;
        testing_support::WaitFor([&] {
            items = qt_testing::RunProgram({"/usr/bin/python3", "-c", ListMenuItems, "Zarvo for Win"},
                                           session_->Environment(bar_->UserEnvironment()))
                        .out;
            return items == expected;
        });
        EXPECT_EQ(items, expected);
        if (language != "ja") {
            EXPECT_EQ(items.find("設定"), std::string::npos) << items;
        }
        heard.push_back(items);
        session_->Keys({"Escape"});
        bar_->Stop();
    }
    // Ten languages, each heard in words of its own.
    EXPECT_EQ(heard.size(), 10u);
    EXPECT_EQ(std::set<std::string>(heard.begin(), heard.end()).size(), heard.size());
}

} // namespace
} // namespace desktop_testing
