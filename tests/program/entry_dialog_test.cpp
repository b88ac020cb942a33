// The entry settings dialog, opened from the bar's launcher commands and from the linked-launch
// dialog's settings buttons: what it saves to the settings file and shows on the buttons.
#include "Exec.h"
#include "kernel/codepage.h"
#include "program_fixture.h"
#include "recorder.h"
#include "sysutils.h"

#include <gtest/gtest.h>

using namespace vcl;
using testing_support::ProgramTest;

namespace {

// Drives the entry dialog on a simulated desktop and compares three results of an OK: the settings
// file's text, the values held in state(), and the button captions and hints. One dialog window
// serves both the bar's launcher slots and the link dialog's slots, and the last opening decides
// which slot it edits. Tests that seed the file call Store before Start, because launcher slots
// are read at the first activation. Link slots need a Drop first, since the dropped file's
// extension names the section that is read and written.
const char* const unassigned = "未指定";

// The slot under test follows from the control clicked: k5, K6, K7 and K8 are expected to edit
// [RUN1] to [RUN4], and the link dialog's Button5, Button6 and Button7 its slots 1 to 3.
class EntryDialog : public ProgramTest {
protected:
    TBtnRightDlg& entry() { return *state().BtnRightDlg; }
    TBtnBottomDlg& links() { return *state().BtnBottomDlg; }
    // Typing replaces what a box held, so an empty string here empties a box that the opening had
    // filled.
    void Fill(std::string title, std::string file) {
        desktop->Type(*entry().Edit1, std::move(title));
        desktop->Type(*entry().Edit2, std::move(file));
    }
    // A failed ASSERT in a helper leaves only the helper, so the test goes on after a refused drop
    // and its later checks fail as well.
    void Drop(std::string name) { ASSERT_TRUE(desktop->Drop(bar(), {std::move(name)}, {60, 10})); }
};

TEST_F(EntryDialog, IsLaidOutWithItsControlsAndFocusOnOK) {
    Start();
    TBtnRightDlg& d = entry();
    EXPECT_EQ(d.ClientWidth(), 346);
    EXPECT_EQ(d.ClientHeight(), 183);
    EXPECT_EQ(d.BorderStyle(), TFormBorderStyle::bsDialog);
    EXPECT_EQ(d.ActiveControl(), d.OKBtn);
    // The comparison is of whole vectors, so a control added, removed or reordered in the form
    // fails here.
    EXPECT_EQ(testing_support::MemberNames(d),
              (std::vector<std::string>{"OKBtn", "CancelBtn", "Bevel1", "Edit1", "Edit2", "Label1", "Label2",
                                        "Button1", "digopen", "Button2"}));
    struct Case {
        const TControl* control;
        int left, top, width, height;
        const char* text;
    };
    // Captions are compared exactly: the one of Label1 has an ordinary space followed by a
    // full-width one. For the edit boxes Caption() gives the text in the box, empty before the
    // first opening.
    const Case cases[] = {
        {d.Bevel1, 8, 8, 329, 129, ""},
        {d.Label1, 24, 32, 102, 20, "タイトル 　："},
        {d.Label2, 24, 72, 98, 20, "起動ﾌｧｲﾙ名："},
        {d.Edit1, 128, 32, 193, 26, ""},
        {d.Edit2, 128, 72, 193, 26, ""},
        {d.Button1, 256, 104, 65, 25, "参照"},
        {d.OKBtn, 12, 144, 77, 27, "OK"},
        {d.CancelBtn, 100, 144, 77, 27, "ｷｬﾝｾﾙ"},
        {d.Button2, 189, 144, 77, 27, "クリア"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control->Name());
        EXPECT_EQ(testing_support::BoundsOf(*c.control), (std::array{c.left, c.top, c.width, c.height}));
        EXPECT_EQ(c.control->Caption(), c.text);
    }
    // Tab order has its own table because TabOrder belongs to TWinControl, while the table above
    // also holds the bevel and the labels.
    const std::pair<const TWinControl*, int> tabs[] = {{d.OKBtn, 0}, {d.CancelBtn, 1}, {d.Edit1, 2},
                                                       {d.Edit2, 3}, {d.Button1, 4},   {d.Button2, 5}};
    for (const auto& [control, order] : tabs)
        EXPECT_EQ(control->TabOrder(), order) << control->Name();
    EXPECT_EQ(d.Bevel1->Shape(), TBevelShape::bsFrame);
    EXPECT_EQ(d.OKBtn->Kind(), TBitBtnKind::bkOK);
    EXPECT_TRUE(d.OKBtn->Default());
    EXPECT_EQ(d.OKBtn->Margin(), 2);
    EXPECT_EQ(d.CancelBtn->Kind(), TBitBtnKind::bkCancel);
    EXPECT_TRUE(d.CancelBtn->Cancel());
    EXPECT_EQ(d.digopen->Filter, "*.EXE|*.exe|*.COM|*.com|すべてのファイル(*.*)|*.*");
    // Filter indexes count from 1, so this selects the first pair, *.EXE.
    EXPECT_EQ(d.digopen->FilterIndex, 1);
    EXPECT_EQ(d.digopen->DefaultExt, "exe");
    EXPECT_TRUE(d.digopen->Title.empty());
    EXPECT_TRUE(d.digopen->InitialDir.empty());
}

TEST_F(EntryDialog, OKWithAFullPathAndNoTitleSavesTheNamePartAsTitle) {
    // The leading comment line is there to show that a save rewrites two values in place and
    // leaves the rest of the file alone.
    Store("; kept\n[RUN1]\nTitle=Old\nFile=/bin/sh\n");
    Start();
    bar().k5->Click();
    EXPECT_EQ(entry().Caption(), "ﾗﾝﾁｬｰﾎﾞﾀﾝ1設定");
    EXPECT_EQ(entry().Edit1->Text(), "Old");
    EXPECT_EQ(entry().Edit2->Text(), "/bin/sh");
    Fill("", "/usr/bin/env");
    desktop->PressEnter(entry()); // OK has the focus
    EXPECT_FALSE(entry().Visible());
    // The empty title is filled from the part of the file name after the last '/': "/usr/bin/env"
    // gives "env".
    EXPECT_EQ(Contents(), "; kept\n[RUN1]\nTitle=env\nFile=/usr/bin/env\n");
    EXPECT_EQ(state().EntryTitle, "env");
    EXPECT_EQ(state().EntryFile, "/usr/bin/env");
    EXPECT_EQ(bar().button1->Hint(), "env");
    EXPECT_TRUE(bar().button1->ShowHint());
    // LaunchFiles is indexed by slot number, so entry 1 belongs to button1.
    EXPECT_EQ(state().LaunchFiles[1], "/usr/bin/env");
    EXPECT_EQ(bar().button1->Caption(), ""); // an icon, not the number
}

// One input pair with the values expected after the save. The hint, its visibility and the
// button's caption are all worked out from the two saved values.
struct SaveCase {
    const char* title;
    std::string file;
    const char* savedTitle;
    const char* savedFile;
};

// A title without a file clears both; a long title is cut; a folder name has no name part.
const SaveCase saveCases[] = {
    {"Orphan", "", "", ""},
    {"A title of more than thirty bytes", "/bin/sh", "A title of more than thirty by", "/bin/sh"},
    {"", "/usr/share/", "", "/usr/share/"},
};

TEST_F(EntryDialog, LauncherSlotsSaveBothKeysTitleFirst) {
    Start();
    for (const SaveCase& c : saveCases) {
        SCOPED_TRACE(c.title);
        // Each case starts without a settings file, so the exact comparison below sees only what
        // this OK wrote.
        std::filesystem::remove(ini_);
        bar().K7->Click();
        Fill(c.title, c.file);
        entry().OKBtn->Click();
        // Title comes before File in a newly written section. In the second case the 33 bytes
        // typed are cut to 30, which ends the title at "by".
        EXPECT_EQ(Contents(), std::string("[RUN3]\nTitle=") + c.savedTitle + "\nFile=" + c.savedFile + "\n");
        EXPECT_EQ(bar().button3->Hint(), c.savedTitle);
        // An empty title switches the hint off instead of showing an empty one.
        EXPECT_EQ(bar().button3->ShowHint(), *c.savedTitle != '\0');
        EXPECT_EQ(state().LaunchFiles[3], c.savedFile);
        // The number appears only when the file is empty. The folder case has no title either, but
        // its file is set, so its caption is blank.
        EXPECT_EQ(bar().button3->Caption(), *c.savedFile == '\0' ? "3" : "");
    }
}

TEST_F(EntryDialog, LinkSlotsSaveIntoTheDropsSectionAndUpdateTheLinkButtons) {
    Start();
    Drop("/tmp/notes.TXT");
    for (int slot = 1; slot <= 3; ++slot) {
        SCOPED_TRACE(slot);
        // The array counts from 0 and the slots from 1, so slot 1 picks Button5 and slot 3 picks
        // Button7.
        desktop->Click(*std::array{links().Button5, links().Button6, links().Button7}[slot - 1]);
        Fill("Viewer " + IntToStr(slot), "/usr/bin/viewer" + IntToStr(slot));
        entry().OKBtn->Click();
        EXPECT_EQ(links().LinkButton(slot)->Caption(), "Viewer " + IntToStr(slot));
        EXPECT_EQ(state().LinkFiles[slot], "/usr/bin/viewer" + IntToStr(slot));
    }
    // The three saves share one section, named by the extension with the case it was dropped in,
    // and each adds its own numbered pair of keys.
    EXPECT_EQ(Contents(),
              "[.TXT]\nTitle1=Viewer 1\nFile1=/usr/bin/viewer1\nTitle2=Viewer 2\nFile2=/usr/bin/viewer2\n"
              "Title3=Viewer 3\nFile3=/usr/bin/viewer3\n");
    EXPECT_TRUE(links().Visible()); // the settings buttons leave it open

    // A folder name: the file key keeps the text, the button shows the placeholder, nothing is linked.
    desktop->Click(*links().Button6);
    // The text ends in '/', so no name part is left to serve as a title.
    Fill("", "/usr/share/");
    entry().OKBtn->Click();
    EXPECT_NE(Contents().find("Title2=\nFile2=/usr/share/\n"), std::string::npos) << Contents();
    EXPECT_EQ(links().button2->Caption(), unassigned);
    // This differs from a launcher slot, where the same folder text is kept in LaunchFiles.
    EXPECT_TRUE(state().LinkFiles[2].empty());
}

TEST_F(EntryDialog, ClearThenOKEmptiesTheSlot) {
    // The section is written [.TXT] but the file dropped later ends in .txt, so the test also
    // relies on the section being found whatever its case.
    Store("[RUN2]\nTitle=Two\nFile=/bin/sh\n[.TXT]\nTitle3=Three\nFile3=/bin/sh\n");
    Start();
    bar().K6->Click();
    // The clear button empties only the two boxes. The file must stay as it was until OK, so that
    // a cancel can still drop the change.
    entry().Button2->Click();
    EXPECT_EQ(entry().Edit1->Text(), "");
    EXPECT_EQ(entry().Edit2->Text(), "");
    EXPECT_EQ(Contents(),
              "[RUN2]\nTitle=Two\nFile=/bin/sh\n[.TXT]\nTitle3=Three\nFile3=/bin/sh\n"); // not yet
    entry().OKBtn->Click();
    // With no file left the button goes back to showing its slot number.
    EXPECT_EQ(bar().button2->Caption(), "2");
    EXPECT_EQ(bar().button2->Hint(), "");
    EXPECT_FALSE(bar().button2->ShowHint());
    EXPECT_TRUE(state().LaunchFiles[2].empty());

    Drop("/tmp/readme.txt");
    EXPECT_EQ(links().button3->Caption(), "Three");
    desktop->Click(*links().Button7);
    entry().Button2->Click();
    entry().OKBtn->Click();
    // Cleared keys stay in the file with empty values, and the section keeps its heading as
    // stored, though the drop spelled the extension in lower case.
    EXPECT_EQ(Contents(), "[RUN2]\nTitle=\nFile=\n[.TXT]\nTitle3=\nFile3=\n");
    EXPECT_EQ(links().button3->Caption(), unassigned);
    EXPECT_TRUE(state().LinkFiles[3].empty());
}

TEST_F(EntryDialog, ThePlaceholderIsNoTitleForALinkSlotButIsOneForALauncher) {
    // The same placeholder text is stored as a title for both kinds of slot, since only link
    // buttons use it to mean an empty slot.
    Store("[RUN4]\nTitle=未指定\nFile=/bin/sh\n[.txt]\nTitle1=未指定\nFile1=/usr/bin/env\n");
    Start();
    bar().K8->Click();
    // A launcher button shows its number when empty, so here the placeholder is an ordinary title
    // and is offered for editing.
    EXPECT_EQ(entry().Edit1->Text(), unassigned);
    Drop("/tmp/a.txt");
    desktop->Click(*links().Button6); // unassigned
    // The link button shows the placeholder, but it must not reach the title box, or the next OK
    // would save it as a real title.
    EXPECT_EQ(entry().Edit1->Text(), "");
    desktop->Click(*links().Button5); // saved as the placeholder
    EXPECT_EQ(entry().Edit1->Text(), "");
    // The title box is empty, so OK takes the name part of /usr/bin/env, and the stored
    // placeholder is replaced by "env".
    entry().OKBtn->Click();
    EXPECT_EQ(links().button1->Caption(), "env");
    EXPECT_NE(Contents().find("Title1=env\nFile1=/usr/bin/env\n"), std::string::npos) << Contents();
}

TEST_F(EntryDialog, CancelAfterEditsChangesNothing) {
    Store("[RUN1]\nTitle=One\nFile=/bin/sh\n");
    Start();
    // The whole file is kept for comparison, so a cancel that rewrote it with other spacing or
    // order would fail too.
    const std::string before = Contents();
    bar().k5->Click();
    Fill("Changed", "/bin/changed");
    desktop->PressEscape(entry());
    EXPECT_FALSE(entry().Visible());
    EXPECT_EQ(Contents(), before);
    EXPECT_EQ(bar().button1->Hint(), "One");
    EXPECT_EQ(state().LaunchFiles[1], "/bin/sh");
    // Opening the slot again fills the boxes from the saved values, so the abandoned text is gone.
    bar().k5->Click();
    EXPECT_EQ(entry().Edit1->Text(), "One");
    EXPECT_EQ(entry().Edit2->Text(), "/bin/sh");
}

TEST_F(EntryDialog, BrowsingFillsBothBoxesAndACancelledBrowseKeepsThem) {
    Start();
    bar().k5->Click();
    Fill("Typed", "/bin/typed");
    // The answer has to be set before the click, because the browse runs to its end inside it.
    // std::nullopt stands for a cancelled browse.
    desktop->AnswerFileDialog(std::nullopt);
    entry().Button1->Click();
    EXPECT_EQ(entry().Edit1->Text(), "Typed");
    EXPECT_EQ(entry().Edit2->Text(), "/bin/typed");
    desktop->AnswerFileDialog("/usr/bin/env");
    entry().Button1->Click();
    // A chosen file replaces the typed title with its name part, even though the title box was not
    // empty.
    EXPECT_EQ(entry().Edit1->Text(), "env");
    EXPECT_EQ(entry().Edit2->Text(), "/usr/bin/env");
    // The next browse starts from the file chosen last.
    entry().Button1->Click();
    // Three clicks on the browse button make three records, the cancelled one included, so index 2
    // is the browse after the successful one.
    ASSERT_EQ(desktop->fileDialogs.size(), 3u);
    // The first browse starts with no name although /bin/typed was in the box: the start comes
    // from an earlier choice, not from typed text.
    EXPECT_EQ(desktop->fileDialogs[0].startFileName, "");
    EXPECT_EQ(desktop->fileDialogs[2].startFileName, "/usr/bin/env");
    EXPECT_EQ(desktop->fileDialogs[2].filterIndex, 1);
}

TEST_F(EntryDialog, ARetargetedDialogSavesOnlyTheSlotOfTheLastOpening) {
    Store("[RUN1]\nTitle=One\nFile=/bin/sh\n");
    Start();
    bar().k5->Click();
    // This text is never confirmed. It must reach neither slot 1 nor the boxes when they are
    // refilled for slot 3.
    Fill("Three", "/usr/bin/env");
    bar().K7->Click(); // while still shown: the same window, refilled
    // Both openings are counted on one window, which shows that the second did not create another
    // dialog.
    EXPECT_EQ(desktop->ShowCount(entry()), 2);
    EXPECT_EQ(entry().Caption(), "ﾗﾝﾁｬｰﾎﾞﾀﾝ3設定");
    EXPECT_EQ(entry().Edit1->Text(), "");
    Fill("Three", "/usr/bin/env");
    entry().OKBtn->Click();
    // [RUN1] is untouched, and the new section is appended after a blank line that separates it
    // from the existing text.
    EXPECT_EQ(Contents(), "[RUN1]\nTitle=One\nFile=/bin/sh\n\n[RUN3]\nTitle=Three\nFile=/usr/bin/env\n");
    EXPECT_EQ(bar().button1->Hint(), "One");
    EXPECT_EQ(bar().button3->Hint(), "Three");

    // From a link slot back to a launcher: the mode follows the last opening too.
    Drop("/tmp/a.txt");
    desktop->Click(*links().Button5);
    bar().K8->Click();
    Fill("Four", "/bin/sh");
    entry().OKBtn->Click();
    EXPECT_EQ(state().LaunchFiles[4], "/bin/sh");
    // Had the dialog stayed in link mode, the OK would have filled link slot 1 instead of launcher
    // slot 4.
    EXPECT_EQ(links().button1->Caption(), unassigned);
}

TEST_F(EntryDialog, ADropWhileALinkSlotIsEditedRedirectsTheSave) {
    // Title2 has no File2 beside it, so the button's caption can be seen to come from the title
    // alone.
    Store("[.png]\nTitle2=Picture\n");
    Start();
    Drop("/tmp/a.txt");
    desktop->Click(*links().Button6);
    Fill("Editor", "/usr/bin/env");
    // The second drop changes the current section from .txt to .png while the entry dialog still
    // holds the text typed for .txt.
    Drop("/tmp/b.png");
    EXPECT_EQ(links().button2->Caption(), "Picture");
    entry().OKBtn->Click();
    // The section is the one current at OK, not at opening: slot 2 of [.png] gets the text and no
    // [.txt] section is written.
    EXPECT_EQ(Contents(), "[.png]\nTitle2=Editor\nFile2=/usr/bin/env\n");
    EXPECT_EQ(links().button2->Caption(), "Editor");
    EXPECT_EQ(state().LinkFiles[2], "/usr/bin/env");
}

TEST_F(EntryDialog, AClearedLauncherAssignedAgainShowsItsNewTitleAtOnce) {
    Store("[RUN2]\nTitle=Two\nFile=/bin/sh\n");
    Start();
    bar().K6->Click();
    entry().Button2->Click();
    entry().OKBtn->Click();
    // An empty slot has an empty Hint(), yet pointing at it gives the advice to drop a file there.
    EXPECT_EQ(HintFor(*bar().button2), "ここにﾌｧｲﾙをﾄﾞﾛｯﾌﾟしてください");
    bar().K6->Click();
    Fill("Again", "/usr/bin/env");
    entry().OKBtn->Click();
    // The advice must give way to the title without a restart, so the hint as displayed is
    // checked, not just the stored property.
    EXPECT_EQ(HintFor(*bar().button2), "Again");
    EXPECT_EQ(bar().button2->Caption(), "");
}

TEST_F(EntryDialog, NamesThatCannotBeSavedAreRefusedAndTheSlotStays) {
    Store("[RUN1]\nTitle=One\nFile=/bin/sh\n");
    Start();
    const std::string before = Contents();
    struct Case {
        std::string title, file, message;
    };
    // The first file name is 256 bytes, one over the limit. The other two hold a line feed in the
    // title and a carriage return in the file, since either box can bring in a line break.
    const Case cases[] = {
        {"Long", "/" + std::string(255, 'f'), "ファイル名が長すぎます（255バイトまで）。"},
        {"Two\nlines", "/bin/sh", "改行を含む文字列は設定ファイルに保存できません。"},
        {"Title", "/bin/sh\r", "改行を含む文字列は設定ファイルに保存できません。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Clearing the list lets the check below count the boxes of this case alone.
        desktop->messageBoxes.clear();
        // From the second case on the dialog is still open after the refusal, so this fills it
        // again from the slot, which still holds the saved values.
        bar().k5->Click();
        Fill(c.title, c.file);
        entry().OKBtn->Click();
        ASSERT_EQ(desktop->messageBoxes.size(), 1u);
        EXPECT_EQ(desktop->messageBoxes[0].text, c.message);
        EXPECT_EQ(desktop->messageBoxes[0].style, win16::MB_OK | win16::MB_ICONERROR);
        EXPECT_TRUE(entry().Visible()); // open for the person to mend it
        EXPECT_EQ(Contents(), before);
        EXPECT_EQ(state().LaunchFiles[1], "/bin/sh");
        EXPECT_EQ(bar().button1->Hint(), "One");
    }
    // A browsed name that does not fit changes neither box.
    desktop->messageBoxes.clear();
    Fill("Kept", "/bin/kept");
    // The chosen name is 301 bytes long. It is refused at the browse itself, before any OK.
    desktop->AnswerFileDialog("/" + std::string(300, 'b'));
    entry().Button1->Click();
    ASSERT_EQ(desktop->messageBoxes.size(), 1u);
    EXPECT_EQ(entry().Edit1->Text(), "Kept");
    EXPECT_EQ(entry().Edit2->Text(), "/bin/kept");
    // 255 bytes fit.
    Fill("", "/" + std::string(254, 'f'));
    entry().OKBtn->Click();
    EXPECT_EQ(state().LaunchFiles[1].size(), 255u);
}

TEST_F(EntryDialog, ALinkForAnExtensionWithALineBreakIsRefused) {
    Start();
    Drop("/tmp/odd.a\nb");
    // The line break here is in the section name taken from the extension, while the title and
    // file typed below are both fine.
    EXPECT_EQ(state().DropSection, ".a\nb");
    desktop->Click(*links().Button5);
    Fill("Viewer", "/usr/bin/env");
    entry().OKBtn->Click();
    ASSERT_EQ(desktop->messageBoxes.size(), 1u);
    EXPECT_EQ(desktop->messageBoxes[0].text, "改行を含む文字列は設定ファイルに保存できません。");
    EXPECT_TRUE(entry().Visible());
    EXPECT_EQ(links().button1->Caption(), unassigned);
    // The refusal comes before any writing, so not even an empty settings file is created.
    EXPECT_FALSE(Exists());
}

TEST_F(EntryDialog, AFileThatCannotBeWrittenLeavesItIntactWhileTheButtonsChange) {
    Start();
    // A folder at the settings file's path makes the save fail after the input has passed its
    // checks, unlike the refusals above.
    std::filesystem::create_directory(ini_); // no file can be put there
    bar().k5->Click();
    Fill("Shell", "/bin/sh");
    entry().OKBtn->Click();
    EXPECT_TRUE(std::filesystem::is_directory(ini_));
    // An empty folder also shows that the failed save left no temporary file inside it.
    EXPECT_TRUE(std::filesystem::is_empty(ini_));
    EXPECT_EQ(bar().button1->Hint(), "Shell");
    EXPECT_EQ(state().LaunchFiles[1], "/bin/sh");
    EXPECT_EQ(desktop->messageBoxes.size(), 1u); // and it is said, once
}

TEST_F(EntryDialog, ALauncherSlotStoredTooLongSaysSoAndStartsNothing) {
    testing_support::TempDir folder;
    // The name is padded so that the full path is exactly 255 bytes. With a folder path of 20
    // bytes, 234 letters are added: 20 + 1 + 234 = 255.
    const std::string cut = (folder / std::string(255 - folder.path().string().size() - 1, 'p')).string();
    ASSERT_EQ(cut.size(), 255u);
    // A real program is put at the cut path, so starting the cut name by mistake would work and
    // leave a record.
    std::filesystem::copy_file(ZARVO_RECORD_ARGS, cut);
    testing_support::Recorder recorder;
    // The stored name is 261 bytes, and its first 255 name the program just copied.
    Store("[RUN1]\nTitle=Long\nFile=" + cut + "rogram\n");
    Start();
    desktop->Click(*bar().button1);
    ASSERT_EQ(desktop->messageBoxes.size(), 1u);
    EXPECT_EQ(desktop->messageBoxes[0].text, "ファイル名が長すぎます（255バイトまで）。");
    EXPECT_EQ(desktop->messageBoxes[0].style, win16::MB_OK | win16::MB_ICONERROR);
    // The same program at its own length starts: the check is the cut, not the size.
    bar().k5->Click();
    Fill("", cut);
    entry().OKBtn->Click();
    desktop->Click(*bar().button1);
    const auto records = recorder.Wait();
    // The button was clicked twice but only the second click may start the program; two records
    // would mean that the cut name had run.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_TRUE(records[0].args.empty());
}

// In UTF-8 a cut title keeps whole characters, typed or read: "a" and twenty あ into 30 bytes keep
// "a" and nine あ (28 bytes), never the first byte of a tenth, which would make the value unreadable.
TEST_F(EntryDialog, Utf8TitlesAreCutOnWholeCharacters) {
    std::string twenty;
    for (int i = 0; i < 20; ++i)
        twenty += "あ";
    const std::string kept = "aあああああああああ";
    // Both stored titles are 61 bytes, one for the "a" and three for each あ, so they are over the
    // limit before anything is typed.
    Store("[RUN4]\nTitle=a" + twenty + "\nFile=/bin/sh\n[.txt]\nTitle3=a" + twenty + "\nFile3=/bin/sh\n");
    Start();
    // Read at the first activation and at a drop.
    EXPECT_EQ(bar().button4->Hint(), kept);
    Drop("/tmp/a.txt");
    EXPECT_EQ(links().button3->Caption(), kept);
    // Typed into a launcher slot and a link slot.
    bar().k5->Click();
    Fill("a" + twenty, "/bin/sh");
    entry().OKBtn->Click();
    desktop->Click(*links().Button5);
    Fill("a" + twenty, "/usr/bin/env");
    entry().OKBtn->Click();
    EXPECT_EQ(bar().button1->Hint(), kept);
    EXPECT_EQ(links().button1->Caption(), kept);
    // Each section is searched for on its own, because the over-long titles stored at the start
    // are still in the file.
    EXPECT_NE(Contents().find("[RUN1]\nTitle=" + kept + "\nFile=/bin/sh\n"), std::string::npos) << Contents();
    EXPECT_NE(Contents().find("Title1=" + kept + "\nFile1=/usr/bin/env\n"), std::string::npos) << Contents();
}

using EntryDialogCp932 = EntryDialog;

TEST_F(EntryDialogCp932, TitlesAreCutOnAWholeCharacterAndTheFileKeptByteForByte) {
    Store(testing_support::ReadBytes(ZARVO_FIXTURES "/original-cp932.ini"));
    const std::string original = Contents();
    Start();
    bar().K6->Click();
    // 29 single bytes and "表" (0x95 0x5C): "表" does not fit whole and goes, lead byte and all.
    Fill(std::string(29, 'a') + "\x95\x5C", "C:\\WINDOWS\\\x83\x81\x83\x82.EXE");
    entry().OKBtn->Click();
    // The typed title is 29 + 2 = 31 bytes. Cutting at 30 would leave the lone byte 0x95, so the
    // cut falls back to 29.
    const std::string title = std::string(29, 'a');
    EXPECT_EQ(bar().button2->Hint(), title);
    // Only the two lines of the slot change; the file keeps its CRLF and every other byte.
    std::string expected = original;
    // The fixture must hold this empty slot exactly, CRLF included: if find() fails, replace()
    // throws std::out_of_range.
    const std::string slot = "[RUN2]\r\nTitle=\r\nFile=\r\n";
    expected.replace(expected.find(slot), slot.size(),
                     "[RUN2]\r\nTitle=" + title + "\r\nFile=C:\\WINDOWS\\\x83\x81\x83\x82.EXE\r\n");
    EXPECT_EQ(Contents(), expected);
    // Without a '/', the whole text is the name part: a 0x5C trail byte is no delimiter anyway.
    bar().K6->Click();
    Fill("", "\x95\x5C\x8C\x76.exe");
    entry().OKBtn->Click();
    EXPECT_EQ(bar().button2->Hint(), "\x95\x5C\x8C\x76.exe");
}

} // namespace
