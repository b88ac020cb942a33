// What is typed is what is kept: every title and name that a dialog saves reads back after a restart
// exactly as it was typed, through the real profile functions (which trim blanks and strip one pair
// of quotes on reading); what cannot be kept is refused while the dialog is still open.
#include "Exec.h"
#include "kernel/codepage.h"
#include "program_fixture.h"
#include "recorder.h"
#include "sysutils.h"

#include <gtest/gtest.h>

using namespace vcl;
using testing_support::ProgramTest;

namespace {

class KeptAsTyped : public ProgramTest {
protected:
    TBtnRightDlg& entry() { return *state().BtnRightDlg; }
    TBtnBottomDlg& links() { return *state().BtnBottomDlg; }
    TBtnRightDlg1& general() { return *state().BtnRightDlg1; }
    void Drop(std::string name) { ASSERT_TRUE(desktop->Drop(bar(), {std::move(name)}, {60, 10})); }
    void Fill(std::string title, std::string file) {
        desktop->Type(*entry().Edit1, std::move(title));
        desktop->Type(*entry().Edit2, std::move(file));
    }
    // A launcher slot, a link slot of .txt and the editor, all saved with `value` as their texts.
    void SaveEverywhere(const std::string& value) {
        bar().k5->Click();
        Fill(value, value);
        entry().OKBtn->Click();
        Drop("/tmp/memo.txt");
        desktop->Click(*links().Button5);
        Fill(value, value);
        entry().OKBtn->Click();
        bar().K1->Click();
        desktop->Type(*general().Edit1, value);
        general().OKBtn->Click();
        ASSERT_TRUE(desktop->messageBoxes.empty()) << desktop->messageBoxes[0].text;
    }
    void Restart() {
        Stop();
        Start();
    }
    // What the next start reads back for every place that SaveEverywhere saved.
    void ExpectReadBack(const std::string& value) {
        EXPECT_EQ(bar().button1->Hint(), value);
        EXPECT_EQ(state().LaunchFiles[1], value);
        EXPECT_EQ(state().EditorPath, value);
        Drop("/tmp/memo.txt");
        EXPECT_EQ(links().button1->Caption(), value);
        EXPECT_EQ(state().LinkFiles[1], value);
        bar().k5->Click();
        EXPECT_EQ(entry().Edit1->Text(), value);
        EXPECT_EQ(entry().Edit2->Text(), value);
        entry().CancelBtn->Click();
    }
};

struct KeptCase {
    std::string typed;
    std::string stored; // the value as the file holds it
};

// Values that the profile functions' reading would change are stored in quotes; every other one
// is stored as it stands, as files have always held it.
const KeptCase utf8Cases[] = {
    {"/tmp/x/t.sh ", "\"/tmp/x/t.sh \""},
    {" /tmp/x/t.sh", "\" /tmp/x/t.sh\""},
    {"\tTabbed\t", "\"\tTabbed\t\""},
    {"  ", "\"  \""},
    {"\"Quoted\"", "\"\"Quoted\"\""},
    {"'single'", "\"'single'\""},
    {"\"\"", "\"\"\"\""},
    {"メモ帳 ", "\"メモ帳 \""},
    // Read back as they stand: nothing to trim, no pair of quotes around them.
    {"/usr/bin/env", "/usr/bin/env"},
    {"\"open", "\"open"},
    {"close'", "close'"},
    {"\"mixed'", "\"mixed'"},
    {"a \"b\" c", "a \"b\" c"},
    {"\"", "\""},
    {"in between", "in between"},
};

TEST_F(KeptAsTyped, EveryValueReadsBackAfterARestartAsItWasTyped) {
    for (const KeptCase& c : utf8Cases) {
        SCOPED_TRACE(testing::PrintToString(c.typed));
        std::filesystem::remove(ini_);
        Start();
        SaveEverywhere(c.typed);
        EXPECT_EQ(Contents(), "[RUN1]\nTitle=" + c.stored + "\nFile=" + c.stored +
                                  "\n\n[.txt]\nTitle1=" + c.stored + "\nFile1=" + c.stored +
                                  "\n\n[CONFIG]\nONTOP=1\nEDITER=" + c.stored + "\n");
        Restart();
        ExpectReadBack(c.typed);
        Stop();
    }
}

TEST_F(KeptAsTyped, ANameWithATrailingBlankStartsThatProgramAfterARestartNotItsTwin) {
    testing_support::TempDir dir;
    testing_support::Recorder recorder;
    // Two programs whose names differ only by the blank; each says which it is.
    const std::string plain = (dir / "t.sh").string();
    const std::string blank = plain + " ";
    testing_support::WriteBytes(plain, "#!/bin/sh\nexec '" ZARVO_RECORD_ARGS "' plain\n");
    testing_support::WriteBytes(blank, "#!/bin/sh\nexec '" ZARVO_RECORD_ARGS "' blank\n");
    std::filesystem::permissions(plain, std::filesystem::perms::owner_all);
    std::filesystem::permissions(blank, std::filesystem::perms::owner_all);
    Start();
    bar().K6->Click();
    Fill("", blank);
    entry().OKBtn->Click();
    Restart();
    EXPECT_EQ(state().LaunchFiles[2], blank);
    EXPECT_EQ(bar().button2->Hint(), "t.sh ");
    desktop->Click(*bar().button2);
    const auto records = recorder.Wait();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].args, std::vector<std::string>{"blank"});
    EXPECT_TRUE(desktop->messageBoxes.empty());
}

TEST_F(KeptAsTyped, AProgramBesideTheBarStartsByItsBareName) {
    testing_support::Recorder recorder;
    // The tests' helper sits beside this test program, in no folder of PATH.
    const std::string name = std::filesystem::path(ZARVO_RECORD_ARGS).filename().string();
    Store("[RUN3]\nTitle=Beside\nFile=" + name + "\n");
    Start();
    desktop->Click(*bar().button3);
    const auto records = recorder.Wait();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_TRUE(records[0].args.empty());
    EXPECT_TRUE(desktop->messageBoxes.empty());
}

// ---- refusals while the dialog is open ------------------------------------------------------------

TEST_F(KeptAsTyped, ALinkForASectionThatCannotBeStoredIsRefusedWhileTheDialogIsOpen) {
    struct Case {
        const char* dropped;
        const char* section;
        std::string message;
    };
    const Case cases[] = {
        {"/tmp/z.]x", ".]x", "拡張子「.]x」の連動ｱﾌﾟﾘｹｰｼｮﾝは設定ファイルに保存できません。"},
        {"/tmp/z.a]", ".a]", "拡張子「.a]」の連動ｱﾌﾟﾘｹｰｼｮﾝは設定ファイルに保存できません。"},
        {"/tmp/odd.a\nb", ".a\nb", "改行を含む文字列は設定ファイルに保存できません。"},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        desktop->messageBoxes.clear();
        Drop(c.dropped);
        EXPECT_EQ(state().DropSection, c.section);
        desktop->Click(*links().Button6);
        Fill("Viewer", "/usr/bin/env");
        entry().OKBtn->Click();
        ASSERT_EQ(desktop->messageBoxes.size(), 1u);
        EXPECT_EQ(desktop->messageBoxes[0].text, c.message);
        EXPECT_TRUE(entry().Visible()); // open for the person to choose another way
        EXPECT_EQ(links().button2->Caption(), "未指定");
        EXPECT_TRUE(state().LinkFiles[2].empty());
        EXPECT_FALSE(Exists());
        entry().CancelBtn->Click();
    }
    // A `]` elsewhere in the name is no part of the section, which is saved.
    desktop->messageBoxes.clear();
    Drop("/tmp/notes]1.md");
    desktop->Click(*links().Button6);
    Fill("Viewer", "/usr/bin/env");
    entry().OKBtn->Click();
    EXPECT_TRUE(desktop->messageBoxes.empty());
    EXPECT_EQ(Contents(), "[.md]\nTitle2=Viewer\nFile2=/usr/bin/env\n");
}

TEST_F(KeptAsTyped, ANulHasAMessageOfItsOwn) {
    Start();
    const std::string nul("Two\0parts", 9);
    bar().k5->Click();
    Fill(nul, "/bin/sh");
    entry().OKBtn->Click();
    bar().K1->Click();
    desktop->Type(*general().Edit1, "/usr/bin/vi" + std::string(1, '\0'));
    general().OKBtn->Click();
    ASSERT_EQ(desktop->messageBoxes.size(), 2u);
    for (const auto& box : desktop->messageBoxes)
        EXPECT_EQ(box.text, "NUL文字を含む文字列は設定ファイルに保存できません。");
    EXPECT_TRUE(entry().Visible());
    EXPECT_TRUE(general().Visible());
    EXPECT_FALSE(Exists());
}

// ---- code page 932 --------------------------------------------------------------------------------

using KeptAsTypedCp932 = KeptAsTyped;

TEST_F(KeptAsTypedCp932, ShiftJisValuesReadBackAfterARestartAsTheyWereTyped) {
    const KeptCase cases[] = {
        // "表 " and " ソフト": trail bytes 0x5C beside the blanks
        {"\x95\x5C ", "\"\x95\x5C \""},
        {" \x83\x5C\x83\x74\x83\x67", "\" \x83\x5C\x83\x74\x83\x67\""},
        {"\"\x83\x81\x83\x82\"", "\"\"\x83\x81\x83\x82\"\""},
        {"\x83\x81\x83\x82\x92\xA0", "\x83\x81\x83\x82\x92\xA0"},
        {"\xB1\xB2 \xB3", "\xB1\xB2 \xB3"},
    };
    for (const KeptCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.typed));
        std::filesystem::remove(ini_);
        Start();
        SaveEverywhere(c.typed);
        EXPECT_NE(Contents().find("[RUN1]\nTitle=" + c.stored + "\nFile=" + c.stored + "\n"),
                  std::string::npos)
            << Contents();
        Restart();
        ExpectReadBack(c.typed);
        Stop();
    }
}

TEST_F(KeptAsTypedCp932, AnExtensionIsCutOnAWholeCharacterAndItsLinksReadBack) {
    struct Case {
        const char* dropped;
        const char* section;
    };
    const Case cases[] = {
        // メモ.テキスト: the fourth byte is the lead byte of キ, which goes whole
        {"/tmp/\x83\x81\x83\x82.\x83\x65\x83\x4C\x83\x58\x83\x67", ".\x83\x65"},
        // .メモ: two double-byte characters first
        {"/tmp/a.\x83\x81\x83\x82", ".\x83\x81"},
        // 表 has the trail byte 0x5C, the file system's '\' of the original platform
        {"/tmp/b.\x95\x5C\x95\x5C", ".\x95\x5C"},
        {"/tmp/c.\xB1\xB2\xB3\xB4", ".\xB1\xB2\xB3"},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.section));
        desktop->messageBoxes.clear();
        Drop(c.dropped);
        EXPECT_EQ(state().DropSection, c.section);
        desktop->Click(*links().Button5);
        Fill("Viewer", "/usr/bin/env");
        entry().OKBtn->Click();
        EXPECT_TRUE(desktop->messageBoxes.empty()) << desktop->messageBoxes[0].text;
        EXPECT_NE(Contents().find(std::string("[") + c.section + "]\nTitle1=Viewer\nFile1=/usr/bin/env\n"),
                  std::string::npos)
            << Contents();
    }
    Restart();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.section));
        Drop(c.dropped);
        EXPECT_EQ(links().button1->Caption(), "Viewer");
        EXPECT_EQ(state().LinkFiles[1], "/usr/bin/env");
    }
}

TEST_F(KeptAsTypedCp932, AStoredTitleCutInsideACharacterShowsWithoutItsLeadByteAndOKKeepsWhatShows) {
    // 31 bytes: "a" and fifteen two-byte characters; the read keeps 30, ending in a lead byte.
    std::string stored = "a";
    for (int i = 0; i < 15; ++i)
        stored += "\x83\x5C";
    Store("[RUN3]\nTitle=" + stored + "\nFile=/bin/sh\n");
    Start();
    const std::string shown = stored.substr(0, 29);
    EXPECT_EQ(bar().button3->Hint(), shown);
    EXPECT_TRUE(win16::ToUtf8(bar().button3->Hint()).has_value());
    bar().K7->Click();
    EXPECT_EQ(entry().Edit1->Text(), shown);
    entry().OKBtn->Click();
    EXPECT_EQ(Contents(), "[RUN3]\nTitle=" + shown + "\nFile=/bin/sh\n");
    // The same for a link's caption.
    Store("[.txt]\nTitle1=" + stored + "\nFile1=/bin/sh\n");
    Drop("/tmp/memo.txt");
    EXPECT_EQ(links().button1->Caption(), shown);
}

} // namespace
