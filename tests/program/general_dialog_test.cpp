// The general settings dialog, opened from the bar's 設定 command: the editor, the stored position
// and the stay-on-top switch.
#include "Exec.h"
#include "program_fixture.h"
#include "recorder.h"
#include "sysutils.h"

#include <gtest/gtest.h>

using namespace vcl;
using testing_support::ProgramTest;

namespace {

// Checks the general settings dialog by working its controls, pressing OK or Cancel, and comparing
// the settings file with the running bar and state(). An OK writes the stay-on-top flag and the
// editor, and the bar's position only when its box is ticked; the switch and the editor also take
// effect at once. Text that cannot be stored stops the OK before any of this, while a failed write
// does not undo it. Stop followed by Start shows what a new run takes from the file.
class GeneralDialog : public ProgramTest {
protected:
    TBtnRightDlg1& general() { return *state().BtnRightDlg1; }
};

TEST_F(GeneralDialog, IsLaidOutWithItsBoxesAsCreated) {
    Start();
    TBtnRightDlg1& d = general();
    EXPECT_EQ(d.Caption(), "ダイアログ");
    EXPECT_EQ(d.ClientWidth(), 387);
    EXPECT_EQ(d.ClientHeight(), 186);
    EXPECT_EQ(d.BorderStyle(), TFormBorderStyle::bsDialog);
    EXPECT_EQ(d.ActiveControl(), d.OKBtn);
    // The order is compared as well as the names, so a reordered form fails here too.
    EXPECT_EQ(testing_support::MemberNames(d),
              (std::vector<std::string>{"OKBtn", "CancelBtn", "Edit1", "Label1", "Button1", "OpenDialog1",
                                        "CheckBox1", "CheckBox2"}));
    struct Case {
        const TControl* control;
        int left, top, width, height, tab;
        const char* text;
    };
    // The label's tab value of -1 is only a filler: the order is compared just for controls that
    // are a TWinControl, which a label is not.
    const Case cases[] = {
        {d.CheckBox1, 8, 24, 225, 17, 4, "現在のﾎﾟｼﾞｼｮﾝを保存する。"},
        {d.CheckBox2, 8, 56, 241, 17, 5, "つねに手前に表示する。"},
        {d.Label1, 8, 96, 208, 20, -1, "標準連動エデイタファイル名"},
        {d.Edit1, 8, 120, 289, 26, 2, "NOTEPAD.EXE"},
        {d.Button1, 304, 120, 49, 27, 3, "参照"},
        {d.OKBtn, 300, 16, 77, 27, 0, "OK"},
        {d.CancelBtn, 300, 56, 77, 27, 1, "ｷｬﾝｾﾙ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control->Name());
        EXPECT_EQ(testing_support::BoundsOf(*c.control), (std::array{c.left, c.top, c.width, c.height}));
        EXPECT_EQ(c.control->Caption(), c.text);
        if (const auto* win = dynamic_cast<const TWinControl*>(c.control)) {
            EXPECT_EQ(win->TabOrder(), c.tab);
        }
    }
    EXPECT_FALSE(d.CheckBox1->Checked());
    EXPECT_TRUE(d.CheckBox2->Checked());
    EXPECT_TRUE(d.OKBtn->Default());
    EXPECT_TRUE(d.CancelBtn->Cancel());
    EXPECT_EQ(d.OpenDialog1->Filter,
              "*.EXE;*.COM|*.exe;*.com|*.EXE|*.exe|*.COM|*.com|すべてのファイル(*.*)|*.*");
    EXPECT_EQ(d.OpenDialog1->DefaultExt, "exe");
    // Indexes count from 1, so the browse begins with the pair that accepts both *.exe and *.com.
    EXPECT_EQ(d.OpenDialog1->FilterIndex, 1);
}

TEST_F(GeneralDialog, OKStoresThePositionAtTheCaptionAboveTheScreenOnlyWhenAsked) {
    // The stored position differs from where the bar is moved next, so an unwanted write of TOP or
    // LEFT would show.
    Store("[CONFIG]\nTOP=100\nLEFT=200\n");
    Start();
    bar().K4->Click(); // to the corner, the caption above the screen
    ASSERT_EQ(bar().Top(), -26);
    bar().K1->Click();
    general().OKBtn->Click(); // the position box is clear: TOP and LEFT stay
    // The old position survives although the bar has moved, and the two keys that are always
    // written are added at the end of the section.
    EXPECT_EQ(Contents(), "[CONFIG]\nTOP=100\nLEFT=200\nONTOP=1\nEDITER=NOTEPAD.EXE\n");
    bar().K1->Click();
    desktop->Click(*general().CheckBox1);
    // The bar moves after the dialog has opened, so a position remembered at opening would give
    // the wrong numbers. Both values are negative to show that the sign survives the file.
    bar().SetBounds(-3, -26, bar().Width(), bar().Height()); // where the bar is at the moment of OK
    desktop->PressEnter(general());
    EXPECT_FALSE(general().Visible());
    EXPECT_EQ(Contents(), "[CONFIG]\nTOP=-26\nLEFT=-3\nONTOP=1\nEDITER=NOTEPAD.EXE\n");
    // Read back at the next start.
    Stop();
    Start();
    EXPECT_EQ(bar().Top(), -26);
    EXPECT_EQ(bar().Left(), -3);
}

TEST_F(GeneralDialog, TheStayOnTopSwitchActsAtOnceAndKeepsTheWindowAndItsDrops) {
    Start();
    // Changing FormStyle can make the VCL create the window anew. The handle is kept to show that
    // this does not happen here, as a new window would have to be registered for drops again.
    const win16::HWND handle = bar().Handle();
    bar().K1->Click();
    general().OKBtn->Click(); // already on top: nothing changes
    EXPECT_EQ(bar().FormStyle(), TFormStyle::fsStayOnTop);
    bar().K1->Click();
    desktop->Click(*general().CheckBox2);
    general().OKBtn->Click();
    EXPECT_EQ(bar().FormStyle(), TFormStyle::fsNormal);
    // The flag is written as 0 or 1, and only this line matters here, so the rest of the file is
    // not compared.
    EXPECT_NE(Contents().find("ONTOP=0\n"), std::string::npos);
    EXPECT_EQ(bar().Handle(), handle);
    // A drop after the switch shows that the bar still accepts files and still opens the link
    // dialog.
    EXPECT_TRUE(desktop->Drop(bar(), {"/tmp/a.txt"}, {5, 5}));
    EXPECT_TRUE(state().BtnBottomDlg->Visible());
    // Never applied from the file: the next start is on top again.
    Stop();
    Start();
    EXPECT_EQ(bar().FormStyle(), TFormStyle::fsStayOnTop);
}

TEST_F(GeneralDialog, TheEditorIsStoredAndUsedAtOnceWithItsDefaultWhenEmpty) {
    testing_support::Recorder recorder;
    Start();
    bar().K1->Click();
    desktop->Type(*general().Edit1, "");
    general().OKBtn->Click();
    // The file keeps the empty value as typed. The default is put in only for use, in EditorPath
    // and in the box at the next opening.
    EXPECT_NE(Contents().find("EDITER=\n"), std::string::npos);
    EXPECT_EQ(state().EditorPath, "NOTEPAD.EXE");
    bar().K1->Click();
    EXPECT_EQ(general().Edit1->Text(), "NOTEPAD.EXE");

    // The recorder stands in for the editor, so the launch below can be checked by the arguments
    // it received.
    desktop->Type(*general().Edit1, testing_support::RecorderProgram);
    general().OKBtn->Click();
    EXPECT_EQ(state().EditorPath, testing_support::RecorderProgram);
    bar().K1->Click();
    EXPECT_EQ(general().Edit1->Text(), testing_support::RecorderProgram);
    general().CancelBtn->Click();

    const std::string dropped = recorder.folder() / "memo.txt";
    ASSERT_TRUE(desktop->Drop(bar(), {dropped}, {5, 5}));
    // No restart or new activation comes between the OK and this click, so the launch must use the
    // editor just set.
    desktop->Click(*state().BtnBottomDlg->Button4);
    const auto records = recorder.Wait();
    ASSERT_EQ(records.size(), 1u);
    // The editor gets the dropped file's full path as its single argument.
    EXPECT_EQ(records[0].args, std::vector<std::string>{dropped});
}

TEST_F(GeneralDialog, CancelWritesNothingAndTheBoxesKeepTheirState) {
    Start();
    bar().K1->Click();
    desktop->Type(*general().Edit1, "/usr/bin/vi");
    desktop->Click(*general().CheckBox1);
    desktop->Click(*general().CheckBox2);
    desktop->PressEscape(general());
    EXPECT_FALSE(general().Visible());
    // The test never stored a file, so its absence shows that cancelling wrote nothing at all.
    EXPECT_FALSE(Exists());
    EXPECT_EQ(state().EditorPath, "NOTEPAD.EXE");
    EXPECT_EQ(bar().FormStyle(), TFormStyle::fsStayOnTop);
    bar().K1->Click();
    EXPECT_EQ(general().Edit1->Text(), "NOTEPAD.EXE");
    // The check boxes keep the state they were left in, while the editor box is refilled from
    // EditorPath at each opening. A tick left by a cancelled visit therefore counts at the next
    // OK.
    EXPECT_TRUE(general().CheckBox1->Checked());
    EXPECT_FALSE(general().CheckBox2->Checked());
}

TEST_F(GeneralDialog, BrowsingPutsTheFullNameInTheBoxAndACancelKeepsIt) {
    Start();
    // This cancelled browse is recorded too, which is why three records are expected below.
    bar().K1->Click();
    desktop->AnswerFileDialog(std::nullopt);
    general().Button1->Click();
    EXPECT_EQ(general().Edit1->Text(), "NOTEPAD.EXE");
    desktop->AnswerFileDialog("/usr/bin/env");
    general().Button1->Click();
    EXPECT_EQ(general().Edit1->Text(), "/usr/bin/env");
    general().Button1->Click();
    ASSERT_EQ(desktop->fileDialogs.size(), 3u);
    EXPECT_EQ(desktop->fileDialogs[2].startFileName, "/usr/bin/env");
}

TEST_F(GeneralDialog, AnEditorThatCannotBeStoredIsRefusedBeforeAnythingIsWritten) {
    Start();
    // The first name is 256 bytes, one over the limit. The second would end its own line in the
    // file and begin a [RUN1] section there.
    const std::string refused[] = {"/" + std::string(255, 'e'), "/usr/bin/vi\n[RUN1]"};
    for (const std::string& editor : refused) {
        SCOPED_TRACE(editor.size());
        desktop->messageBoxes.clear();
        bar().K1->Click();
        // The switch is changed as well, so an OK that applied it before checking the editor would
        // show in the bar's FormStyle.
        desktop->Click(*general().CheckBox2);
        desktop->Type(*general().Edit1, editor);
        general().OKBtn->Click();
        ASSERT_EQ(desktop->messageBoxes.size(), 1u);
        EXPECT_EQ(desktop->messageBoxes[0].style, win16::MB_OK | win16::MB_ICONERROR);
        EXPECT_TRUE(general().Visible());
        EXPECT_FALSE(Exists());
        EXPECT_EQ(state().EditorPath, "NOTEPAD.EXE");
        EXPECT_EQ(bar().FormStyle(), TFormStyle::fsStayOnTop);
        // The box keeps its state between openings. Clicking it back lets the next round start
        // ticked, so its click clears it again.
        desktop->Click(*general().CheckBox2);
    }
}

TEST_F(GeneralDialog, AFileThatCannotBeWrittenLeavesItIntactWhileTheSwitchAndEditorChange) {
    Start();
    // The folder is made after Start, so only the save runs into it.
    std::filesystem::create_directory(ini_);
    bar().K1->Click();
    desktop->Click(*general().CheckBox2);
    desktop->Type(*general().Edit1, "/usr/bin/vi");
    general().OKBtn->Click();
    EXPECT_TRUE(std::filesystem::is_empty(ini_));
    // The switch and the editor hold for this run even though nothing could be stored, in contrast
    // to a refused editor, which changes neither.
    EXPECT_EQ(bar().FormStyle(), TFormStyle::fsNormal);
    EXPECT_EQ(state().EditorPath, "/usr/bin/vi");
    EXPECT_EQ(desktop->messageBoxes.size(), 1u); // and it is said, once
}

} // namespace
