// A file dropped on the bar, through the platform's own drop path: the link slots of its extension
// are read and the linked-launch dialog opens it with a linked program, the associated program or
// the editor.
#include "Exec.h"
#include "kernel/codepage.h"
#include "launch.h"
#include "program_fixture.h"
#include "recorder.h"
#include "sysutils.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace vcl;
using testing_support::ProgramTest;
using testing_support::Recorder;
using testing_support::RecorderFolder;
using testing_support::RecorderProgram;

namespace {

// Shown as the caption of a link slot that has no title, whether or not it has a program. The
// literal is UTF-8, so the code page 932 test passes it through Ansi() before comparing.
const char* const unassigned = "未指定";

class LinkDialog : public ProgramTest {
protected:
    TBtnBottomDlg& dialog() { return *state().BtnBottomDlg; }
    void DropOnBar(std::vector<std::string> names) {
        ASSERT_TRUE(desktop->Drop(bar(), std::move(names), {60, 10}));
    }
    std::vector<std::string> Captions() {
        return {dialog().button1->Caption(), dialog().button2->Caption(), dialog().button3->Caption()};
    }
    // The box of a desktop entry that was refused the dropped file.
    static std::string RefusalText(const std::string& entry) {
        return "デスクトップエントリ「" + entry + "」はExec行の引用符の中にフィールドコードを置いており、" +
               "デスクトップエントリではこれが許されないため、ファイルを渡して起動しません";
    }
    // A start that must not have happened: a marker started after it is the only record.
    void ExpectOnlyMarkerStarted(const Recorder& recorder) {
        zarvo::LaunchProgram(RecorderProgram, "marker", "", win16::SW_SHOW);
        const auto records = recorder.Wait(1);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].args, std::vector<std::string>{"marker"});
    }
};

struct ControlCase {
    // Held as the common base class, so that plain and bitmap buttons fit in one table. What the
    // base does not offer is reached by a dynamic_cast in the loop.
    const TControl* control;
    const char* name;
    int left, top, width, height, tabOrder;
    const char* caption;
};

TEST_F(LinkDialog, IsLaidOutWithItsNineButtons) {
    Start();
    TBtnBottomDlg& d = dialog();
    EXPECT_EQ(d.Caption(), "連動起動");
    EXPECT_EQ(d.ClientWidth(), 196);
    EXPECT_EQ(d.ClientHeight(), 124);
    EXPECT_EQ(d.BorderStyle(), TFormBorderStyle::bsDialog);
    EXPECT_EQ(d.Font(), TFont{});
    EXPECT_EQ(d.ActiveControl(), nullptr);
    // The rows follow the layout on screen, while tabOrder follows its own sequence: Button4 near
    // the bottom comes first with 0. The columns share one pixel (0 + 161 against 160), the right
    // one ends at the client width (160 + 36 = 196), and the lowest buttons end at 125, one past
    // the client height of 124.
    const ControlCase cases[] = {
        {d.button1, "button1", 0, 0, 161, 25, 1, "button1"},
        {d.button2, "button2", 0, 25, 161, 25, 2, "button2"},
        {d.button3, "button3", 0, 50, 161, 25, 3, "button3"},
        {d.Button9, "Button9", 0, 75, 161, 25, 8, "標準関連ｱﾌﾟﾘｹｰｼｮﾝ"},
        {d.Button4, "Button4", 0, 100, 161, 25, 0, "エディタ起動"},
        {d.Button5, "Button5", 160, 0, 36, 25, 4, "設定"},
        {d.Button6, "Button6", 160, 25, 36, 25, 5, "設定"},
        {d.Button7, "Button7", 160, 50, 36, 25, 6, "設定"},
        {d.Button8, "Button8", 160, 75, 36, 50, 7, "中止"},
    };
    for (const ControlCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.control->Name(), c.name);
        EXPECT_EQ(c.control->Parent(), &d);
        EXPECT_EQ(testing_support::BoundsOf(*c.control), (std::array{c.left, c.top, c.width, c.height}));
        // TabOrder belongs to windowed controls, hence the cast down from TControl. Every row must
        // therefore name a TWinControl, or the cast gives null and the call fails.
        EXPECT_EQ(dynamic_cast<const TWinControl*>(c.control)->TabOrder(), c.tabOrder);
        EXPECT_EQ(c.control->Caption(), c.caption);
        // Plain buttons have no glyph and skip this check; the cast gives null for them.
        if (const auto* bit = dynamic_cast<const TBitBtn*>(c.control)) {
            EXPECT_TRUE(bit->Glyph().Empty());
        }
    }
    // The form's members in their order, then nothing else.
    EXPECT_EQ(testing_support::MemberNames(d),
              (std::vector<std::string>{"Button4", "Button5", "Button6", "Button7", "Button8", "button2",
                                        "button3", "button1", "Button9"}));
    // None of these buttons may claim the Enter key for itself while another control has the
    // focus.
    for (const TButton* b :
         std::initializer_list<const TButton*>{d.button1, d.button2, d.button3, d.Button4, d.Button9})
        EXPECT_FALSE(b->Default());
    EXPECT_FALSE(d.Visible());
}

struct SectionCase {
    const char* dropped;
    // At most four bytes including the dot, in the letter case of the dropped name: .HTML gives
    // .HTM, but .htm stays in lower case.
    const char* section; // the section that the slots are read from
};

// No extension; a dot in a folder; hidden folders and a hidden file; .HTML and .HTM share one
// section; a name with two dots; a folder without an extension.
const SectionCase sectionCases[] = {
    {"/home/u/README", ""},
    {"/home/first.last/v1.0/memo.txt", ".txt"},
    {"/home/u/.local/share/notes.md", ".md"},
    {"/home/u/.bashrc", ".bas"},
    {"/srv/www/index.HTML", ".HTM"},
    {"/srv/www/index.htm", ".htm"},
    {"/srv/archive.tar.gz", ".gz"},
    {"/home/u/v2.0/Projects", ""},
};

TEST_F(LinkDialog, TheSectionIsTheExtensionOfTheNamePartCutToFourBytes) {
    // Stored in upper case: sections match without regard to case.
    Store("[]\nTitle1=No extension\n[.TXT]\nTitle1=Text\n[.MD]\nTitle1=Markdown\n[.BAS]\nTitle1=Hidden\n"
          "[.HTM]\nTitle1=Web\n[.GZ]\nTitle1=Archive\n[.0/M]\nTitle1=Wrong\n");
    // Keyed by the exact text of DropSection, where case does count, so .HTM and .htm each need an
    // entry although both are read from the one stored section. at() throws for a section that is
    // not listed.
    const std::map<std::string, std::string> titles{
        {"", "No extension"}, {".txt", "Text"}, {".md", "Markdown"}, {".bas", "Hidden"},
        {".HTM", "Web"},      {".htm", "Web"},  {".gz", "Archive"}};
    Start();
    for (const SectionCase& c : sectionCases) {
        SCOPED_TRACE(c.dropped);
        EXPECT_EQ(ExtensionOf(c.dropped).substr(0, 4), c.section);
        DropOnBar({c.dropped});
        EXPECT_EQ(state().DroppedFile, c.dropped);
        EXPECT_EQ(state().DropSection, c.section);
        EXPECT_EQ(dialog().button1->Caption(), titles.at(c.section));
    }
    // ExtensionOf returns the extension whole; the cut to four bytes happens after it.
    EXPECT_EQ(ExtensionOf("/srv/www/index.HTML"), ".HTML");
}

TEST_F(LinkDialog, ADropOfSeveralFilesUsesTheFirstAndShowsItsSlots) {
    Recorder recorder;
    // Slot 2 has a title but an empty program, and slot 3 a program but no title, so caption and
    // program can be checked apart from each other.
    Store("[.txt]\nTitle1=Recorder\nFile1=" + RecorderProgram +
          "\nTitle2=Only a title\nFile2=\nFile3=" + RecorderProgram + "\n");
    Start();
    // The test does not create this file, as only its name is passed on. Its folder is the
    // recorder's own and exists, which the working directory check below relies on.
    const std::string first = recorder.folder() / "first.txt";
    std::vector<std::string> names{first, "/home/u/second.txt", "/home/u/third.png"};
    // Brings the drop to 1000 names (3 + 997); those after the first must have no effect, even
    // with another extension such as .png.
    for (int i = 0; i < 997; ++i)
        names.push_back("/home/u/more" + std::to_string(i) + ".txt");
    DropOnBar(names);
    EXPECT_EQ(state().DroppedFile, first);
    EXPECT_TRUE(dialog().Visible());
    EXPECT_EQ(desktop->ActiveForm(), &dialog());
    // A title without a program shows its title; a program without a title the placeholder.
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Recorder", "Only a title", unassigned}));
    EXPECT_EQ(state().LinkFiles[1], RecorderProgram);
    EXPECT_TRUE(state().LinkFiles[2].empty());
    EXPECT_EQ(state().LinkFiles[3], RecorderProgram);
    EXPECT_TRUE(state().EntryTitle.empty()); // the scratch title holds slot 3's

    // The slot without a program says so, and the dialog stays open for another button.
    desktop->Click(*dialog().button2);
    ASSERT_EQ(desktop->messageBoxes.size(), 1u);
    EXPECT_EQ(desktop->messageBoxes[0].text, "未指定のボタンです");
    EXPECT_EQ(desktop->messageBoxes[0].style, win16::MB_OK);
    EXPECT_TRUE(dialog().Visible());

    // The placeholder caption does not block this slot: a start depends on the stored program, not
    // on the title.
    desktop->Click(*dialog().button3);
    EXPECT_FALSE(dialog().Visible());
    const auto records = recorder.Wait();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].args, std::vector<std::string>{first});
    EXPECT_EQ(records[0].cwd, recorder.folder().string());
}

TEST_F(LinkDialog, ATitleOverThirtyBytesIsShownCut) {
    // One byte over the limit: 31 are stored and 30 shown.
    Store("[.txt]\nTitle2=" + std::string(31, 'x') + "\n");
    Start();
    DropOnBar({"/a.txt"});
    EXPECT_EQ(dialog().button2->Caption(), std::string(30, 'x'));
}

TEST_F(LinkDialog, NamesReachTheProgramWholeAsItsOneArgumentInTheFilesFolder) {
    testing_support::TempDir folder;
    Recorder recorder;
    Store("[.txt]\nFile1=" + RecorderProgram + "\n[CONFIG]\nEDITER=" + RecorderProgram + "\n");
    Start();
    // Blanks, quotes, separators, substitutions, a leading dash, multibyte text and wildcards:
    // each would be split, run or expanded if the line passed through a shell unquoted. The files
    // need not exist.
    const std::string names[] = {
        "my notes.txt", "it's \"quoted\".txt", "a;b&c|d.txt", "$(touch pwned).txt", "`id`.txt",
        "-rf.txt",      "メモ 帳.txt",         "*?[x].txt",
    };
    // The recorder's list grows over the whole test, so each pass waits for two more records and
    // checks just the last two: indexes 0 and 1 in the first pass, 2 and 3 in the second.
    std::size_t expected = 0;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::string dropped = (folder / name).string();
        DropOnBar({dropped});
        desktop->Click(*dialog().button1);
        DropOnBar({dropped});
        desktop->Click(*dialog().Button4); // the editor gets the same line
        expected += 2;
        const auto records = recorder.Wait(expected);
        ASSERT_EQ(records.size(), expected);
        for (std::size_t i = expected - 2; i < expected; ++i) {
            EXPECT_EQ(records[i].args, std::vector<std::string>{dropped});
            EXPECT_EQ(records[i].cwd, folder.path().string());
        }
    }
    // A touch that did run would leave its file in the folder it was started in, which may be the
    // dropped file's folder or the test's own, so both are looked at.
    EXPECT_FALSE(std::filesystem::exists(folder / "pwned"));
    EXPECT_FALSE(std::filesystem::exists("pwned"));
    EXPECT_TRUE(desktop->messageBoxes.empty());
}

// A desktop entry whose Exec puts the file inside a quoted script is invalid, and is never given the
// dropped name: no name can become a command there, whatever its quotes, from a link slot or from the
// editor; each refusal says so in a box that names the entry.
TEST_F(LinkDialog, ADesktopEntryWithAFieldCodeInsideQuotesIsNeverGivenTheDroppedName) {
    testing_support::TempDir folder;
    Recorder recorder;
    const std::string single = (folder / "single.desktop").string();
    const std::string quoted = (folder / "double.desktop").string();
    testing_support::WriteBytes(single, "[Desktop Entry]\nType=Application\nExec=sh -c 'exec \"" +
                                            RecorderProgram + "\" \"%f\"'\n");
    testing_support::WriteBytes(quoted, "[Desktop Entry]\nType=Application\nExec=sh -c \"exec '" +
                                            RecorderProgram + "' \\\\\"%f\\\\\"\"\n");
    Store("[.txt]\nFile1=" + single + "\nFile2=" + quoted + "\n[CONFIG]\nEDITER=" + quoted + "\n");
    Start();
    const std::string names[] = {"a; touch pwned; `touch pwned2`.txt", "$(touch pwned).txt",
                                 "\"; touch pwned; \".txt", "'; touch pwned; '.txt", "a b\nc.txt"};
    std::vector<std::string> refused;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        DropOnBar({(folder / name).string()});
        desktop->Click(*dialog().button1);
        DropOnBar({(folder / name).string()});
        desktop->Click(*dialog().button2);
        DropOnBar({(folder / name).string()});
        desktop->Click(*dialog().Button4);
        refused.insert(refused.end(), {single, quoted, quoted});
    }
    ExpectOnlyMarkerStarted(recorder);
    for (const char* made : {"pwned", "pwned2"}) {
        EXPECT_FALSE(std::filesystem::exists(folder / made));
        EXPECT_FALSE(std::filesystem::exists(made));
    }
    ASSERT_EQ(desktop->messageBoxes.size(), refused.size());
    for (std::size_t n = 0; n < refused.size(); ++n)
        EXPECT_EQ(desktop->messageBoxes[n].text, RefusalText(refused[n])) << n;
}

// The refusal is the one failed start that the bar tells of: one plain box naming the entry and the
// rule, after the dialog has gone, and nothing started. A valid entry starts with the file and says
// nothing; the refused one starts without a file (a launcher button), where the rule does not apply;
// every other failure stays silent.
TEST_F(LinkDialog, AnEntryRefusedTheDroppedFileSaysSoInOneBoxAndAValidOneStartsSilently) {
    testing_support::TempDir folder;
    Recorder recorder;
    const std::string refusedEntry = (folder / "quoted.desktop").string();
    const std::string validEntry = (folder / "valid.desktop").string();
    testing_support::WriteBytes(refusedEntry,
                                "[Desktop Entry]\nType=Application\nName=Quoted\nExec=sh -c \"exec '" +
                                    RecorderProgram + "' \\\\\"%f\\\\\"\"\n");
    testing_support::WriteBytes(
        validEntry, "[Desktop Entry]\nType=Application\nName=Valid\nExec=" + RecorderProgram + " %f\n");
    const std::string memo = (folder / "memo.txt").string();
    testing_support::WriteBytes(memo, "text\n");
    Store("[.txt]\nTitle1=quoted\nFile1=" + refusedEntry + "\nFile2=" + validEntry +
          "\nFile3=/nonexistent/program\n[RUN1]\nFile=" + refusedEntry + "\n");
    Start();

    DropOnBar({memo});
    desktop->Click(*dialog().button1);
    EXPECT_FALSE(dialog().Visible());
    ASSERT_EQ(desktop->messageBoxes.size(), 1u);
    EXPECT_EQ(desktop->messageBoxes[0].text, RefusalText(refusedEntry));
    EXPECT_EQ(desktop->messageBoxes[0].caption, vcl::ExtractFileName(vcl::TApplication::ExeName()));
    EXPECT_EQ(desktop->messageBoxes[0].style, win16::MB_OK);

    DropOnBar({memo});
    desktop->Click(*dialog().button2);
    DropOnBar({memo});
    desktop->Click(*dialog().button3);
    desktop->Click(*bar().button1);
    // The two run at once: in either order.
    std::vector<std::pair<std::vector<std::string>, std::string>> started;
    for (const auto& r : recorder.Wait(2))
        started.emplace_back(r.args, r.cwd);
    std::sort(started.begin(), started.end());
    const std::vector<std::pair<std::vector<std::string>, std::string>> expected{
        {{""}, folder.path().string()},   // the refused entry's own line, without a file
        {{memo}, folder.path().string()}, // the valid entry, with it
    };
    EXPECT_EQ(started, expected);
    EXPECT_EQ(desktop->messageBoxes.size(), 1u);
}

// The editor NOTEPAD.EXE and a link to a bare name are the programs on PATH: one of that name lying
// beside the dropped file (a download's folder) never runs.
TEST_F(LinkDialog, AProgramPlantedBesideTheDroppedFileNeverRuns) {
    testing_support::TempDir folder;
    Recorder recorder;
    const std::filesystem::path marker = folder / "planted-ran";
    std::filesystem::create_directory(folder / "bin");
    std::filesystem::create_directory(folder / "download");
    for (const char* name : {"notepad", "NOTEPAD.EXE", "gedit", "gnome-text-editor"}) {
        testing_support::WriteBytes(folder / "download" / name,
                                    "#!/bin/sh\ntouch '" + marker.string() + "'\n");
        std::filesystem::permissions(folder / "download" / name, std::filesystem::perms::owner_all);
    }
    for (const char* name : {"gedit", "gnome-text-editor"})
        std::filesystem::copy_file(RecorderProgram, folder / "bin" / name);
    testing_support::ScopedEnvironment environment;
    const char* path = std::getenv("PATH");
    environment.Set("PATH", (folder / "bin").string() + ":" + (path != nullptr ? path : "/usr/bin:/bin"));
    const std::string memo = (folder / "download" / "memo.txt").string();
    testing_support::WriteBytes(memo, "text\n");
    Store("[.txt]\nFile1=gedit\nFile2=NOTEPAD.EXE\n[CONFIG]\nEDITER=\n"); // the editor: NOTEPAD.EXE
    Start();
    DropOnBar({memo});
    desktop->Click(*dialog().Button4);
    DropOnBar({memo});
    desktop->Click(*dialog().button1);
    DropOnBar({memo});
    desktop->Click(*dialog().button2);
    const auto records = recorder.Wait(3);
    ASSERT_EQ(records.size(), 3u);
    for (const auto& r : records) {
        EXPECT_EQ(r.args, std::vector<std::string>{memo});
        EXPECT_EQ(r.cwd, (folder / "download").string());
    }
    EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST_F(LinkDialog, TheAssociatedProgramButtonOpensTheFileItself) {
    Recorder recorder;
    Start();
    // The helper dropped as the file: the shell starts it with no parameters, in its folder.
    DropOnBar({RecorderProgram});
    // No settings are stored, so this button works without any link slot or editor.
    desktop->Click(*dialog().Button9);
    EXPECT_FALSE(dialog().Visible());
    const auto records = recorder.Wait();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_TRUE(records[0].args.empty());
    EXPECT_EQ(records[0].cwd, RecorderFolder());
}

TEST_F(LinkDialog, TheEditorButtonStartsTheEditorUnchecked) {
    Recorder recorder;
    // An absolute path that does not exist, so no search by bare name can find some other editor.
    Store("[CONFIG]\nEDITER=/nonexistent/editor\n");
    Start();
    DropOnBar({"/tmp/a.txt"});
    desktop->Click(*dialog().Button4);
    // A vanished editor starts nothing and says nothing; the dialog has gone.
    EXPECT_FALSE(dialog().Visible());
    EXPECT_TRUE(desktop->messageBoxes.empty());
    ExpectOnlyMarkerStarted(recorder);
}

TEST_F(LinkDialog, EscapeAndTheStopButtonAndCloseStartNothing) {
    Recorder recorder;
    Store("[.txt]\nTitle1=Recorder\nFile1=" + RecorderProgram + "\n");
    Start();
    // Each way out hides the dialog, so each needs a drop of its own. Slot 1 holds a program that
    // could start, which gives the final check something to catch.
    DropOnBar({"/tmp/a.txt"});
    desktop->PressEscape(dialog());
    EXPECT_FALSE(dialog().Visible());
    DropOnBar({"/tmp/a.txt"});
    desktop->Click(*dialog().Button8);
    EXPECT_FALSE(dialog().Visible());
    DropOnBar({"/tmp/a.txt"});
    desktop->Close(dialog());
    EXPECT_FALSE(dialog().Visible());
    // The dialog is not the main form, so closing it must not end the program.
    EXPECT_FALSE(vcl::Application->Terminated());
    EXPECT_TRUE(desktop->messageBoxes.empty());
    ExpectOnlyMarkerStarted(recorder);
}

TEST_F(LinkDialog, ASecondDropRefillsTheSameWindowAndItsButtonsActOnTheNewFile) {
    Recorder recorder;
    Store("[.txt]\nTitle1=Text\nFile1=" + RecorderProgram +
          "\n[.png]\nTitle1=Picture\nFile1=" + RecorderProgram + "\nTitle3=Viewer\n");
    Start();
    DropOnBar({"/tmp/a.txt"});
    // Moved by the person: later showings keep the place.
    const int centredLeft = (1024 - (196 + 6)) / 2;
    const int centredTop = (768 - (124 + 29)) / 2;
    EXPECT_EQ(dialog().Left(), centredLeft);
    EXPECT_EQ(dialog().Top(), centredTop);
    // The place differs from the centred one on both axes, so a second showing that centred the
    // window again would be noticed.
    dialog().MovedByDesktop(30, 40);
    const std::string picture = recorder.folder() / "b.png";
    DropOnBar({picture});
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Picture", unassigned, "Viewer"}));
    // The slots are read in order into one scratch title, which is left holding that of slot 3.
    EXPECT_EQ(state().EntryTitle, "Viewer");
    // The second drop shows the window again although it is already visible; the list of visible
    // forms must still hold it just once.
    EXPECT_EQ(desktop->ShowCount(dialog()), 2);
    EXPECT_EQ(std::count(desktop->VisibleForms().begin(), desktop->VisibleForms().end(), &dialog()), 1);
    EXPECT_EQ(dialog().Left(), 30);
    EXPECT_EQ(dialog().Top(), 40);

    // Long after the drop, with the bar's menu and another dialog used meanwhile.
    bar().k5->Click();
    state().BtnRightDlg->CancelBtn->Click();
    // Were the file read again at the click, /bin/false would start and leave no record. The
    // programs read at the drop stay in force until the next one.
    Store("[.png]\nFile1=/bin/false\n"); // read at the next drop, not now
    desktop->Click(*dialog().button1);
    const auto records = recorder.Wait();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].args, std::vector<std::string>{picture});
}

TEST_F(LinkDialog, ADropWithoutANameShowsTheListIndexErrorAndChangesNothing) {
    Store("[.txt]\nTitle1=Text\nFile1=/bin/true\n");
    Start();
    DropOnBar({"/tmp/a.txt"});
    // Hides the dialog first, so that its being hidden after the empty drop proves that the failed
    // drop did not show it.
    desktop->Click(*dialog().Button8);
    DropOnBar({});
    ASSERT_EQ(desktop->messageBoxes.size(), 1u);
    EXPECT_EQ(desktop->messageBoxes[0].text, "リストのインデックスが範囲を超えています (0)。");
    EXPECT_EQ(desktop->messageBoxes[0].style, win16::MB_OK | win16::MB_ICONERROR);
    // The name is fetched before any state is replaced, so the file, section and captions of the
    // earlier drop all survive the error.
    EXPECT_EQ(state().DroppedFile, "/tmp/a.txt");
    EXPECT_EQ(state().DropSection, ".txt");
    EXPECT_EQ(dialog().button1->Caption(), "Text");
    EXPECT_FALSE(dialog().Visible());
    // The next drop is read normally.
    DropOnBar({"/tmp/b.txt"});
    EXPECT_TRUE(dialog().Visible());
}

TEST_F(LinkDialog, ANameThatDoesNotFitIsRefusedAndNothingOpens) {
    Store("[.txt]\nTitle1=Text\nFile1=/bin/true\n");
    Start();
    // 1 + 300 + 4 = 305 bytes, over the limit of 255. No drop came before, so DroppedFile must
    // still be empty afterwards.
    DropOnBar({"/" + std::string(300, 'n') + ".txt"});
    ASSERT_EQ(desktop->messageBoxes.size(), 1u);
    EXPECT_EQ(desktop->messageBoxes[0].text, "ファイル名が長すぎます（255バイトまで）。");
    EXPECT_FALSE(dialog().Visible());
    EXPECT_TRUE(state().DroppedFile.empty());
}

TEST_F(LinkDialog, AStoredProgramThatDoesNotFitIsNeverStartedCut) {
    testing_support::TempDir folder;
    // The cut name is a real program: starting it would start the wrong one.
    const std::string stored = (folder / std::string(200, 'p')).string();
    // Pads the path to exactly 255 bytes, the longest that fits; the stored value adds "rest" and
    // has 259. The folder's own path may have at most 54 bytes (54 + 1 + 200 = 255), as the
    // unsigned subtraction wraps around beyond that.
    const std::string cut = stored + std::string(255 - stored.size(), 'q');
    std::filesystem::copy_file(RecorderProgram, cut);
    Recorder recorder;
    Store("[.txt]\nTitle1=Long\nFile1=" + cut + "rest\n[CONFIG]\nEDITER=" + cut + "rest\n");
    Start();
    DropOnBar({"/tmp/a.txt"});
    desktop->Click(*dialog().button1);
    // Possible only because the refusal of button1 left the dialog open. The editor has the same
    // length check, though a missing editor is passed over in silence.
    desktop->Click(*dialog().Button4);
    ASSERT_EQ(desktop->messageBoxes.size(), 2u);
    for (const auto& box : desktop->messageBoxes)
        EXPECT_EQ(box.text, "ファイル名が長すぎます（255バイトまで）。");
    EXPECT_TRUE(dialog().Visible());
    ExpectOnlyMarkerStarted(recorder);
}

TEST_F(LinkDialog, TheSettingsButtonsOpenTheEntryDialogForTheirLinkSlot) {
    Store("[.txt]\nTitle1=Text\nFile1=/usr/bin/mousepad\nFile2=/usr/bin/vi\n");
    Start();
    DropOnBar({"/tmp/a.txt"});
    // Slots count from 1, so the text tables below are read at slot - 1.
    const std::pair<TButton*, int> buttons[] = {
        {dialog().Button5, 1}, {dialog().Button6, 2}, {dialog().Button7, 3}};
    const char* titles[] = {"Text", "", ""};
    const char* files[] = {"/usr/bin/mousepad", "/usr/bin/vi", ""};
    for (const auto& [button, slot] : buttons) {
        SCOPED_TRACE(slot);
        // The entry dialog is not closed between the passes, so each click must refill the same
        // window with the texts of its own slot and leave nothing of the slot before.
        desktop->Click(*button);
        TBtnRightDlg& entry = *state().BtnRightDlg;
        EXPECT_EQ(state().CurrentSlot, slot);
        // False marks a link slot; together with CurrentSlot it tells the entry dialog which
        // setting it edits.
        EXPECT_FALSE(state().EntryMode);
        EXPECT_EQ(entry.Caption(), "連動ｱﾌﾟﾘｹｰｼｮﾝ設定");
        EXPECT_EQ(entry.Edit1->Text(), titles[slot - 1]); // the placeholder is no title
        EXPECT_EQ(entry.Edit2->Text(), files[slot - 1]);
        EXPECT_TRUE(entry.Visible());
        EXPECT_TRUE(dialog().Visible());
    }
}

using LinkDialogCp932 = LinkDialog;

TEST_F(LinkDialogCp932, TheOriginalFilesLinksShowForAShiftJisName) {
    // Read and stored as raw bytes, so no conversion comes between the fixture and the program.
    Store(testing_support::ReadBytes(ZARVO_FIXTURES "/original-cp932.ini"));
    Start();
    // "/tmp/表計算.txt": the 0x5C trail byte of "表" is no folder delimiter, and neither is a '.'.
    DropOnBar({"/tmp/\x95\x5C\x8C\x76\x8E\x5A.txt"});
    EXPECT_EQ(state().DropSection, ".txt");
    // Captions are held in the bytes of code page 932, so the expected title is written as bytes
    // and the UTF-8 placeholder is converted.
    EXPECT_EQ(Captions(),
              (std::vector<std::string>{"\x83\x81\x83\x82\x92\xA0", Ansi(unassigned), Ansi(unassigned)}));
    // The bare program name is kept as it is stored; reading a slot does not look for the program.
    EXPECT_EQ(state().LinkFiles[1], "NOTEPAD.EXE");
    DropOnBar({"/tmp/index.html"});
    EXPECT_EQ(dialog().button1->Caption(), "\x83\x75\x83\x89\x83\x45\x83\x55");
    EXPECT_EQ(dialog().Caption(), Ansi("連動起動"));
}

} // namespace
