// A stored program name too long to hold (a file edited by hand) shows cut in its dialog. An OK that
// leaves that box untouched keeps the stored name as it is, and never writes the cut text, which
// would name another file; the name stays refused when its button is pressed.
#include "Exec.h"
#include "program_fixture.h"
#include "sysutils.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vcl;
using testing_support::ProgramTest;

namespace {

const std::string tooLong = "/opt/" + std::string(300, 'n') + "/viewer";
const std::string shownCut = tooLong.substr(0, 255);
const std::string refusal = "ファイル名が長すぎます（255バイトまで）。";

class LongStoredName : public ProgramTest {
protected:
    TBtnRightDlg& entry() { return *state().BtnRightDlg; }
    TBtnBottomDlg& links() { return *state().BtnBottomDlg; }
    TBtnRightDlg1& general() { return *state().BtnRightDlg1; }
    void Drop(std::string name) { ASSERT_TRUE(desktop->Drop(bar(), {std::move(name)}, {60, 10})); }
    std::string Texts() const {
        return desktop->messageBoxes.empty() ? "" : desktop->messageBoxes.back().text;
    }
};

TEST_F(LongStoredName, ALauncherSlotKeepsItWhenOnlyTheTitleChanges) {
    Store("[RUN1]\nTitle=Old\nFile=" + tooLong + "\n");
    Start();
    bar().k5->Click();
    EXPECT_EQ(entry().Edit2->Text(), shownCut);
    desktop->Type(*entry().Edit1, "New");
    entry().OKBtn->Click();
    EXPECT_TRUE(desktop->messageBoxes.empty());
    EXPECT_EQ(Contents(), "[RUN1]\nTitle=New\nFile=" + tooLong + "\n");
    EXPECT_EQ(bar().button1->Hint(), "New");
    EXPECT_TRUE(state().LaunchFiles[1].cut());
    desktop->Click(*bar().button1);
    EXPECT_EQ(Texts(), refusal); // still not started under its cut name

    // Typed over, browsed or cleared, the box holds the person's own choice, which is saved.
    struct Replace {
        const char* how;
        std::function<void()> act;
        std::string saved;
    };
    const Replace replacements[] = {
        {"typed", [this] { desktop->Type(*entry().Edit2, "/bin/sh"); }, "Title=New\nFile=/bin/sh\n"},
        {"browsed",
         [this] {
             desktop->AnswerFileDialog("/usr/bin/env");
             entry().Button1->Click();
         },
         "Title=env\nFile=/usr/bin/env\n"},
        {"cleared", [this] { entry().Button2->Click(); }, "Title=\nFile=\n"},
    };
    for (const Replace& r : replacements) {
        SCOPED_TRACE(r.how);
        // Each round starts from the long stored name, as the first activation reads it.
        Store("[RUN1]\nTitle=New\nFile=" + tooLong + "\n");
        state().LaunchFiles[1] = tooLong;
        bar().k5->Click();
        EXPECT_EQ(entry().Edit2->Text(), shownCut);
        r.act();
        entry().OKBtn->Click();
        EXPECT_EQ(Contents(), "[RUN1]\n" + r.saved);
        EXPECT_FALSE(state().LaunchFiles[1].cut());
    }
}

TEST_F(LongStoredName, ALinkSlotKeepsItAndARedirectedSaveIsRefused) {
    const std::string stored = "[.txt]\nTitle1=Viewer\nFile1=" + tooLong + "\n";
    Store(stored);
    Start();
    Drop("/tmp/a.txt");
    desktop->Click(*links().Button5);
    EXPECT_EQ(entry().Edit2->Text(), shownCut);
    desktop->Type(*entry().Edit1, "Long viewer");
    entry().OKBtn->Click();
    EXPECT_TRUE(desktop->messageBoxes.empty());
    EXPECT_EQ(Contents(), "[.txt]\nTitle1=Long viewer\nFile1=" + tooLong + "\n");
    EXPECT_EQ(links().button1->Caption(), "Long viewer");
    EXPECT_TRUE(state().LinkFiles[1].cut());
    desktop->Click(*links().button1);
    EXPECT_EQ(Texts(), refusal);

    // A drop while the dialog is open moves the save to another section, where the cut text would
    // be a new name: refused, the dialog stays open, nothing is written.
    desktop->messageBoxes.clear();
    desktop->Click(*links().Button5);
    Drop("/tmp/b.png");
    entry().OKBtn->Click();
    ASSERT_EQ(desktop->messageBoxes.size(), 1u);
    EXPECT_EQ(Texts(), refusal);
    EXPECT_TRUE(entry().Visible());
    EXPECT_EQ(Contents().find(".png"), std::string::npos) << Contents();
}

TEST_F(LongStoredName, TheEditorKeepsItWhileTheOtherOptionsAreSaved) {
    Store("[CONFIG]\nEDITER=" + tooLong + "\n");
    Start();
    ASSERT_TRUE(state().EditorPath.cut());
    bar().K1->Click();
    EXPECT_EQ(general().Edit1->Text(), shownCut);
    desktop->Click(*general().CheckBox2); // no longer on top
    general().OKBtn->Click();
    EXPECT_TRUE(desktop->messageBoxes.empty());
    EXPECT_EQ(Contents(), "[CONFIG]\nEDITER=" + tooLong + "\nONTOP=0\n");
    EXPECT_EQ(bar().FormStyle(), TFormStyle::fsNormal);
    EXPECT_TRUE(state().EditorPath.cut());
    Drop("/tmp/a.txt");
    desktop->Click(*links().Button4);
    EXPECT_EQ(Texts(), refusal);

    // A new editor browsed for, or typed in, is saved as usual.
    bar().K1->Click();
    desktop->AnswerFileDialog("/usr/bin/env");
    general().Button1->Click();
    general().OKBtn->Click();
    EXPECT_EQ(Contents(), "[CONFIG]\nEDITER=/usr/bin/env\nONTOP=0\n");
    EXPECT_FALSE(state().EditorPath.cut());
    bar().K1->Click();
    desktop->Type(*general().Edit1, "/usr/bin/vi");
    general().OKBtn->Click();
    EXPECT_EQ(Contents(), "[CONFIG]\nEDITER=/usr/bin/vi\nONTOP=0\n");
    EXPECT_EQ(state().EditorPath, "/usr/bin/vi");
}

} // namespace
