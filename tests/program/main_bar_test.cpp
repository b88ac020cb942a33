#include "Exec.h"
#include "controls.h"
#include "environment.h"
#include "file_helpers.h"
#include "kernel/codepage.h"
#include "program_fixture.h"
#include "shell/icons.h"
#include "sysutils.h"
#include "user/window.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

using namespace vcl;
using testing_support::ProgramTest;

namespace {

const char* const dropHint = "ここにﾌｧｲﾙをﾄﾞﾛｯﾌﾟしてください";

std::string selfPath() {
    std::array<char, 4096> self{};
    win16::GetModuleFileName(win16::HINSTANCE{}, self.data(), 4096);
    return self.data();
}

// The glyph holds `file`'s icon drawn at (1, 1) over a white fill: compare pixel by pixel.
void ExpectIconOf(const std::string& file, const TBitBtn& button) {
    const win16::HICON icon = win16::ExtractIcon(win16::GetModuleHandle(nullptr), file.c_str(), 0);
    ASSERT_GT(static_cast<win16::WORD>(icon), 1);
    const win16::IconImage* image = win16::GetIconImage(icon);
    ASSERT_NE(image, nullptr);
    const TBitmap& glyph = button.Glyph();
    ASSERT_EQ(glyph.Width(), 32);
    ASSERT_EQ(glyph.Height(), 32);
    int opaque = 0;
    for (int y = 0; y < 31; ++y)
        for (int x = 0; x < 31; ++x) {
            const std::uint32_t source = image->pixels[static_cast<std::size_t>(y * image->width + x)];
            if ((source >> 24) != 0xFF) continue;
            ++opaque;
            ASSERT_EQ(glyph.Pixel(x + 1, y + 1), source) << x << "," << y;
        }
    EXPECT_GT(opaque, 100);
    EXPECT_EQ(glyph.Pixel(0, 0), clWhite); // the first row and column are never drawn on
    EXPECT_EQ(glyph.TransparentColor(), clWhite);
    win16::DestroyIcon(icon);
}

using MainBar = ProgramTest;

TEST_F(MainBar, AFirstStartWithoutSettingsSitsInTheCornerOnTopWithDefaults) {
    Start();
    EXPECT_EQ(bar().Left(), -3);
    EXPECT_EQ(bar().Top(), -26);
    EXPECT_EQ(bar().ClientWidth(), 185);
    EXPECT_EQ(bar().ClientHeight(), 36);
    EXPECT_EQ(bar().Caption(), "Zarvo for Win");
    EXPECT_EQ(bar().FormStyle(), TFormStyle::fsStayOnTop);
    EXPECT_TRUE(bar().SettingsLoaded);
    EXPECT_EQ(state().EditorPath, "NOTEPAD.EXE");
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(bar().LauncherButton(n)->Caption(), IntToStr(n));
        EXPECT_TRUE(bar().LauncherButton(n)->Glyph().Empty());
        EXPECT_FALSE(bar().LauncherButton(n)->ShowHint());
        EXPECT_EQ(HintFor(*bar().LauncherButton(n)), dropHint);
        EXPECT_TRUE(state().LaunchFiles[n].empty());
    }
    ExpectIconOf(selfPath(), *bar().BitBtn1);
    EXPECT_EQ(HintFor(*bar().BitBtn1), "各種設定");
    EXPECT_FALSE(Exists()); // reading creates nothing
    EXPECT_EQ(vcl::Application->Title(), "Zarvo for Windows");
    EXPECT_EQ(desktop->messageBoxes.size(), 0u);
}

TEST_F(MainBar, TheFiveWindowsAreCreatedHiddenInOrderWithTheBarAsMainWindow) {
    zarvo::StartUp();
    ASSERT_EQ(vcl::Application->ComponentCount(), 5);
    EXPECT_EQ(vcl::Application->Components(0), state().Form1);
    EXPECT_EQ(vcl::Application->Components(1), state().AboutBox);
    EXPECT_EQ(vcl::Application->Components(2), static_cast<TComponent*>(state().BtnBottomDlg));
    EXPECT_EQ(vcl::Application->Components(4), state().BtnRightDlg1);
    EXPECT_EQ(vcl::Application->MainForm(), state().Form1);
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(dynamic_cast<TForm*>(vcl::Application->Components(i))->Visible());
    // Before the first activation nothing is read.
    EXPECT_TRUE(state().EditorPath.empty());
    EXPECT_EQ(bar().Left(), 35);
    EXPECT_EQ(bar().Top(), 466);
}

TEST_F(MainBar, StoredSlotsGiveIconsHintsAndNumbers) {
    const std::string self = selfPath();
    Store("[CONFIG]\nTOP=100\nLEFT=200\nEDITER=/usr/bin/mousepad\n"
          "[RUN1]\nTitle=Self\nFile=" +
          self +
          "\n"
          "[RUN2]\nTitle=No program\nFile=\n"
          "[RUN3]\nTitle=A document\nFile=/etc/hostname\n"
          "[RUN4]\nFile=" +
          self + "\n");
    Start();
    EXPECT_EQ(bar().Top(), 100);
    EXPECT_EQ(bar().Left(), 200);
    EXPECT_EQ(state().EditorPath, "/usr/bin/mousepad");

    // A program with an icon: the icon, no number, its title as the hint.
    EXPECT_EQ(bar().button1->Caption(), "");
    ExpectIconOf(self, *bar().button1);
    EXPECT_EQ(HintFor(*bar().button1), "Self");
    EXPECT_EQ(state().LaunchFiles[1], self);

    // A title without a program: the number, no hint of its own, the bar's hint.
    EXPECT_EQ(bar().button2->Caption(), "2");
    EXPECT_EQ(bar().button2->Hint(), "");
    EXPECT_EQ(HintFor(*bar().button2), dropHint);

    // A document: neither number nor picture, a glyph all white and so all transparent.
    EXPECT_EQ(bar().button3->Caption(), "");
    ASSERT_EQ(bar().button3->Glyph().Width(), 32);
    for (TColor c : bar().button3->Glyph().Pixels())
        ASSERT_EQ(c, clWhite);
    EXPECT_EQ(HintFor(*bar().button3), "A document");

    // A program without a title: the switch is on, the text comes from the bar.
    EXPECT_TRUE(bar().button4->ShowHint());
    EXPECT_EQ(HintFor(*bar().button4), dropHint);
}

// A launcher whose title is its file's name alone (what an empty title becomes at OK) shows the name
// that the desktop gives the file: a desktop entry's Name. Any other title shows as it is, and the
// stored title and the button's hint (which the launcher command fills its dialog from) stay.
TEST_F(MainBar, ADesktopEntryTitledByItsFileNameShowsItsName) {
    testing_support::TempDir folder;
    const std::string entry = (folder.path() / "slowapp.desktop").string();
    testing_support::WriteBytes(entry, "[Desktop Entry]\nType=Application\nName=Slow App\nExec=true\n");
    const std::string plain = (folder.path() / "notes.txt").string();
    testing_support::WriteBytes(plain, "x");
    Store("[RUN1]\nTitle=slowapp.desktop\nFile=" + entry + "\n[RUN2]\nTitle=My title\nFile=" + entry +
          "\n[RUN3]\nTitle=notes.txt\nFile=" + plain +
          "\n[RUN4]\nTitle=gone.desktop\nFile=" + (folder.path() / "gone.desktop").string() + "\n");
    Start();
    EXPECT_EQ(HintFor(*bar().button1), "Slow App");
    EXPECT_EQ(bar().button1->Hint(), "slowapp.desktop");
    EXPECT_EQ(HintFor(*bar().button2), "My title");
    EXPECT_EQ(HintFor(*bar().button3), "notes.txt");
    EXPECT_EQ(HintFor(*bar().button4), "gone.desktop"); // an entry that is not there names nothing else
    EXPECT_NE(Contents().find("Title=slowapp.desktop\n"), std::string::npos) << Contents();
}

// A launcher whose icon is a drawing that cannot be decoded shows its number on an empty glyph, also
// after an icon was drawn on the button; one that decodes shows itself.
TEST_F(MainBar, ADrawingThatCannotBeDecodedShowsTheSlotsNumber) {
    testing_support::TempDir folder;
    const auto entry = [&](const std::string& name, const std::string& drawing) {
        testing_support::WriteBytes(folder / (name + ".svg"), drawing);
        const std::string path = (folder / (name + ".desktop")).string();
        testing_support::WriteBytes(path, "[Desktop Entry]\nType=Application\nExec=true\nIcon=" +
                                              (folder / (name + ".svg")).string() + "\n");
        return path;
    };
    const std::string broken = entry("broken", "<svg><g>");
    const std::string good = entry("good", "<svg xmlns='http://www.w3.org/2000/svg' width='8' height='8'>"
                                           "<rect width='8' height='8' fill='#ff0000'/></svg>");
    Store("[RUN1]\nTitle=Broken\nFile=" + broken + "\n[RUN2]\nTitle=Good\nFile=" + good + "\n");
    Start();
    EXPECT_EQ(bar().button1->Caption(), "1");
    EXPECT_TRUE(bar().button1->Glyph().Empty());
    EXPECT_EQ(bar().button2->Caption(), "");
    ASSERT_EQ(bar().button2->Glyph().Width(), 32);
    EXPECT_EQ(bar().button2->Glyph().Pixel(16, 16), TColor{0xFFFF0000});

    state().LaunchFiles[2] = broken;
    RefreshSlotIcon(2);
    EXPECT_EQ(bar().button2->Caption(), "2");
    EXPECT_TRUE(bar().button2->Glyph().Empty());
}

TEST_F(MainBar, LongStoredTextsAreCut) {
    Store("[RUN1]\nTitle=" + std::string(40, 't') + "\nFile=/x/" + std::string(300, 'f') + "\n");
    Start();
    EXPECT_EQ(bar().button1->Hint(), std::string(40, 't').substr(0, 30));
    EXPECT_EQ(state().LaunchFiles[1].size(), 255u);
}

TEST_F(MainBar, EveryStoredStayOnTopValueStartsOnTop) {
    for (const char* stored : {"[CONFIG]\nONTOP=0\n", "[CONFIG]\nONTOP=1\n", "[CONFIG]\nONTOP=x\n",
                               "[CONFIG]\nONTOP=\n", "[CONFIG]\n"}) {
        SCOPED_TRACE(stored);
        Store(stored);
        Start();
        const win16::HWND handle = bar().Handle();
        EXPECT_EQ(bar().FormStyle(), TFormStyle::fsStayOnTop);
        EXPECT_EQ(bar().Handle(), handle);
        Stop();
    }
}

struct PositionCase {
    const char* stored;
    int left;
    int top;
};

TEST_F(MainBar, StoredPositionsAreSixteenBitNumbersWithDefaultsWhenMissing) {
    const PositionCase cases[] = {
        {"[CONFIG]\nTOP=-26\nLEFT=-3\n", -3, -26},      {"[CONFIG]\nTOP=   -26\nLEFT=\t10\n", 10, -26},
        {"[CONFIG]\nTOP=65510\nLEFT=65533\n", -3, -26}, {"[CONFIG]\nTOP=300\n", -3, 300},
        {"[CONFIG]\nLEFT=40\nTOP=\n", 40, -26},
    };
    for (const PositionCase& c : cases) {
        SCOPED_TRACE(c.stored);
        Store(c.stored);
        Start();
        EXPECT_EQ(bar().Left(), c.left);
        EXPECT_EQ(bar().Top(), c.top);
        Stop();
    }
}

// Where a stored position puts the bar, on the screens of the case: a place that shows no button on
// any screen gives the corner; the file keeps what it holds.
struct ScreensCase {
    std::vector<win16::RECT> screens;
    const char* stored;
    int left;
    int top;
};

TEST_F(MainBar, AStoredPositionShowingNoButtonOnAnyScreenGivesTheCorner) {
    const std::vector<win16::RECT> one{{0, 0, 1024, 768}};
    // The primary screen, a smaller one to its right and one to its left, above the primary's top.
    const std::vector<win16::RECT> three{{0, 0, 1024, 768}, {1024, 0, 1824, 600}, {-640, -100, 0, 380}};
    const ScreensCase cases[] = {
        {one, "[CONFIG]\nTOP=100\nLEFT=1100\n", -3, -26},     // a monitor unplugged since
        {three, "[CONFIG]\nTOP=100\nLEFT=1100\n", 1100, 100}, // on the second screen
        {three, "[CONFIG]\nTOP=700\nLEFT=1100\n", -3, -26},   // below the second, beside the first
        {three, "[CONFIG]\nTOP=100\nLEFT=1900\n", -3, -26},   // right of every screen
        {three, "[CONFIG]\nTOP=-90\nLEFT=-300\n", -300, -90}, // on the left screen, above the first's top
        {three, "[CONFIG]\nTOP=100\nLEFT=1000\n", 1000, 100}, // across two screens
        {one, "[CONFIG]\nTOP=-99999\nLEFT=-3\n", -3, -26},    // hand-edited, wrapped far below
        {one, "[CONFIG]\nTOP=800\nLEFT=-3\n", -3, -26},       // a screen that got smaller
        {one, "[CONFIG]\nTOP=-62\nLEFT=-3\n", -3, -26},       // just above the screen
        {one, "[CONFIG]\nTOP=-61\nLEFT=-3\n", -3, -61},       // one row of the buttons shows
        {one, "[CONFIG]\nTOP=100\nLEFT=-187\n", -187, 100},   // one column of the settings button
        {one, "[CONFIG]\nTOP=100\nLEFT=-188\n", -3, -26},     // none
        {one, "[CONFIG]\nTOP=-26\nLEFT=-3\n", -3, -26},       // the caption above the screen
        {one, "[CONFIG]\nTOP=0\nLEFT=-3\n", -3, 0},           // the caption in view
        {one, "[CONFIG]\nTOP=32767\nLEFT=32767\n", -3, -26},  // the far end of the coordinates
    };
    for (const ScreensCase& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " on " + std::to_string(c.screens.size()) + " screen(s)");
        win16::SetMonitors(c.screens);
        Store(c.stored);
        Start();
        EXPECT_EQ(bar().Left(), c.left);
        EXPECT_EQ(bar().Top(), c.top);
        EXPECT_EQ(Contents(), c.stored);
        Stop();
    }
}

TEST_F(MainBar, ABadTopStopsTheSetUpWithOneErrorBox) {
    Store("[CONFIG]\nTOP=abc\nEDITER=/usr/bin/vi\n[RUN1]\nTitle=T\nFile=/bin/sh\n");
    Start();
    ASSERT_EQ(desktop->messageBoxes.size(), 1u);
    EXPECT_EQ(desktop->messageBoxes[0].text, "'abc' は整数ではありません。");
    EXPECT_EQ(desktop->messageBoxes[0].caption, "Zarvo for Windows");
    EXPECT_EQ(desktop->messageBoxes[0].style, win16::MB_OK | win16::MB_ICONERROR);
    EXPECT_FALSE(bar().BitBtn1->Glyph().Empty()); // the steps before it ran
    EXPECT_EQ(bar().FormStyle(), TFormStyle::fsStayOnTop);
    EXPECT_EQ(bar().Top(), 466);
    EXPECT_TRUE(state().EditorPath.empty()); // the steps after it did not
    EXPECT_TRUE(state().LaunchFiles[1].empty());
    EXPECT_EQ(bar().button1->Caption(), "1");
    EXPECT_FALSE(bar().SettingsLoaded);

    // The box gave the activation back; neither that nor a later activation shows it again.
    desktop->Deactivate();
    desktop->Activate(bar());
    EXPECT_EQ(desktop->messageBoxes.size(), 1u);
}

TEST_F(MainBar, ABadLeftStopsAfterTheTop) {
    Store("[CONFIG]\nTOP=5\nLEFT=12px\n");
    Start();
    ASSERT_EQ(desktop->messageBoxes.size(), 1u);
    EXPECT_EQ(desktop->messageBoxes[0].text, "'12px' は整数ではありません。");
    EXPECT_EQ(bar().Top(), 5);
    EXPECT_EQ(bar().Left(), 35);
}

// The bar comes up where its set-up puts it, so that its window maps there and the set-up finds it
// in place. A stored value that is no number stops the set-up at its step as ever: the bar comes up
// where that step leaves it, and the one error box follows, at the first activation.
struct FirstPlaceCase {
    const char* stored; // null: no settings file
    int left;
    int top;
    const char* error; // the error box's text, null for none
};

TEST_F(MainBar, TheBarComesUpWhereItsSetUpPutsItAndABadPositionIsReportedAfter) {
    const FirstPlaceCase cases[] = {
        {nullptr, -3, -26, nullptr},
        {"[CONFIG]\nTOP=100\nLEFT=200\n", 200, 100, nullptr},
        {"[CONFIG]\nTOP=300\n", -3, 300, nullptr},
        {"[CONFIG]\nTOP=100\nLEFT=1100\n", -3, -26, nullptr}, // on no screen: the corner
        {"[CONFIG]\nTOP=abc\nLEFT=200\n", 35, 466, "'abc' は整数ではありません。"},
        {"[CONFIG]\nTOP=5\nLEFT=12px\n", 35, 5, "'12px' は整数ではありません。"},
        {"[CONFIG]\nTOP=900\nLEFT=x\n", 35, 900,
         "'x' は整数ではありません。"}, // no corner: the set-up stopped
    };
    for (const FirstPlaceCase& c : cases) {
        SCOPED_TRACE(c.stored == nullptr ? "no settings file" : c.stored);
        if (c.stored != nullptr) Store(c.stored);
        Start();
        ASSERT_EQ(desktop->ShowCount(bar()), 1);
        const auto& shown = desktop->showings.front();
        EXPECT_EQ(shown.form, &bar());
        EXPECT_EQ(shown.left, c.left);
        EXPECT_EQ(shown.top, c.top);
        EXPECT_EQ(shown.messageBoxesBefore, 0u);
        // The set-up found it there.
        EXPECT_EQ(bar().Left(), c.left);
        EXPECT_EQ(bar().Top(), c.top);
        EXPECT_EQ(bar().SettingsLoaded, c.error == nullptr);
        EXPECT_FALSE(bar().BitBtn1->Glyph().Empty());
        if (c.error == nullptr) {
            EXPECT_EQ(desktop->messageBoxes.size(), 0u);
        } else {
            ASSERT_EQ(desktop->messageBoxes.size(), 1u);
            EXPECT_EQ(desktop->messageBoxes[0].text, c.error);
            EXPECT_EQ(desktop->messageBoxes[0].caption, "Zarvo for Windows");
            EXPECT_TRUE(state().EditorPath.empty());
        }
        if (c.stored != nullptr) {
            EXPECT_EQ(Contents(), c.stored);
        }
        Stop();
        desktop->messageBoxes.clear();
    }
}

TEST_F(MainBar, ASecondActivationReadsNothing) {
    Store("[RUN1]\nTitle=First\nFile=/bin/sh\n");
    Start();
    Store("[CONFIG]\nTOP=1\nLEFT=1\n[RUN1]\nTitle=Second\nFile=/bin/true\n");
    desktop->Deactivate();
    desktop->Activate(bar());
    EXPECT_EQ(bar().button1->Hint(), "First");
    EXPECT_EQ(state().LaunchFiles[1], "/bin/sh");
    EXPECT_EQ(bar().Top(), -26);
}

TEST_F(MainBar, TheTitleBarCommandCyclesThroughTheCornerPositions) {
    Store("[CONFIG]\nTOP=466\nLEFT=35\n");
    Start();
    const std::pair<int, int> expected[] = {{-3, -26}, {-3, 0}, {-3, -26}, {-3, 0}};
    for (const auto& [left, top] : expected) {
        bar().K4->Click();
        EXPECT_EQ(bar().Left(), left);
        EXPECT_EQ(bar().Top(), top);
    }
    bar().SetBounds(-3, 10, bar().Width(), bar().Height()); // dragged by its caption
    bar().K4->Click();
    EXPECT_EQ(bar().Top(), -26);
}

TEST_F(MainBar, TheSettingsMenuOpensRightAlignedBelowTheBarsCorner) {
    Start();
    desktop->Click(*bar().BitBtn1);
    bar().SetBounds(300, 200, bar().Width(), bar().Height());
    desktop->Click(*bar().BitBtn1);
    ASSERT_EQ(desktop->popups.size(), 2u);
    EXPECT_EQ(desktop->popups[0].menu, bar().PopupMenu1);
    EXPECT_EQ(desktop->popups[0].x, -3 + 10);
    EXPECT_EQ(desktop->popups[0].y, -26 + 40);
    EXPECT_EQ(desktop->popups[1].x, 310);
    EXPECT_EQ(desktop->popups[1].y, 240);
    EXPECT_EQ(bar().PopupMenu1->Alignment(), TPopupAlignment::paRight);
    EXPECT_FALSE(bar().PopupMenu1->AutoPopup());

    std::vector<std::string> captions;
    for (const TMenuItem* item : bar().PopupMenu1->Items())
        captions.push_back(item->Name() + " " + item->Caption());
    EXPECT_EQ(captions, (std::vector<std::string>{"K1 設定", "K4 タイトルバー", "k5 ランチャ－１設定",
                                                  "K6 ランチャ－２設定", "K7 ランチャ－３設定",
                                                  "K8 ランチャ－４設定", "K2 バージョン表示", "K3 終了"}));
}

TEST_F(MainBar, TheVersionCommandShowsTheOneVersionDialog) {
    Start();
    TAboutBox& about = *state().AboutBox;
    EXPECT_EQ(about.ProgramIcon->Picture().Width(), 0); // made when the dialog is first shown
    desktop->ChooseInPopup(bar().K2);
    desktop->Click(*bar().BitBtn1);
    EXPECT_TRUE(about.Visible());
    EXPECT_EQ(desktop->ActiveForm(), &about);
    EXPECT_EQ(about.Left(), (1024 - (251 + 6)) / 2); // centred at its first showing
    bar().K2->Click();                               // again while open: the same window comes forward
    EXPECT_EQ(desktop->ShowCount(about), 2);
    EXPECT_EQ(std::count(desktop->VisibleForms().begin(), desktop->VisibleForms().end(), &about), 1);
    desktop->PressEnter(about); // OK has the focus
    EXPECT_FALSE(about.Visible());
    EXPECT_EQ(about.ProductName->Caption(), "Zarvo for Win32");
    EXPECT_EQ(about.Version->Caption(), "Version 0.4");
    EXPECT_EQ(about.Label2->Caption(), "（試作４号）");
    EXPECT_EQ(about.ProgramIcon->Picture().Width(), 32);
    EXPECT_TRUE(about.ProgramIcon->Stretch());
}

TEST_F(MainBar, TheExitCommandEndsAtOnceWithCodeZero) {
    Start();
    state().BtnRightDlg1->Show();
    bar().K3->Click();
    EXPECT_EQ(desktop->haltCode, 0);
    EXPECT_TRUE(vcl::Application->Terminated());
    EXPECT_TRUE(state().BtnRightDlg1->Visible()); // no window heard of it
    EXPECT_FALSE(Exists());
}

TEST_F(MainBar, TheSettingsCommandShowsTheEditorEveryTime) {
    Start();
    bar().K1->Click();
    EXPECT_EQ(state().BtnRightDlg1->Edit1->Text(), "NOTEPAD.EXE");
    desktop->Type(*state().BtnRightDlg1->Edit1, "/usr/bin/vi");
    state().BtnRightDlg1->Close();
    bar().K1->Click();
    EXPECT_EQ(state().BtnRightDlg1->Edit1->Text(), "NOTEPAD.EXE");
    EXPECT_TRUE(state().BtnRightDlg1->Visible());
}

TEST_F(MainBar, TheLauncherCommandsAimTheEntryDialogAtTheirSlot) {
    Store("[RUN3]\nTitle=Three\nFile=/bin/sh\n");
    Start();
    bar().k5->Click();
    EXPECT_EQ(state().CurrentSlot, 1);
    EXPECT_TRUE(state().EntryMode);
    bar().K7->Click();
    EXPECT_EQ(state().CurrentSlot, 3);
    EXPECT_EQ(state().BtnRightDlg->Caption(), "ﾗﾝﾁｬｰﾎﾞﾀﾝ3設定");
    EXPECT_TRUE(state().BtnRightDlg->Visible());
}

TEST_F(MainBar, AnUnassignedLauncherButtonSaysSoEveryTime) {
    Start();
    desktop->Click(*bar().button2);
    desktop->Click(*bar().button2);
    ASSERT_EQ(desktop->messageBoxes.size(), 2u);
    EXPECT_EQ(desktop->messageBoxes[1].text, "未指定のランチャーボタンです");
    EXPECT_EQ(desktop->messageBoxes[1].caption, "program_tests");
    EXPECT_EQ(desktop->messageBoxes[1].style, win16::MB_OK);
}

TEST_F(MainBar, ALauncherButtonStartsItsProgramInItsFolderEachTime) {
    testing_support::TempDir dir;
    const auto record = dir / "record";
    testing_support::ScopedEnvironment environment;
    environment.Set("ZARVO_RECORD", record.string());
    Store("[RUN4]\nTitle=Recorder\nFile=" ZARVO_RECORD_ARGS "\n");
    Start();
    desktop->Click(*bar().button4);
    desktop->Click(*bar().button4);
    const auto twoRecords = [&] {
        const std::string got = testing_support::ReadBytes(record);
        return got.find("end\n") != got.rfind("end\n");
    };
    ASSERT_TRUE(testing_support::WaitFor(twoRecords));
    const std::string got = testing_support::ReadBytes(record);
    EXPECT_NE(got.find("argc=0\n"), std::string::npos) << got;
    EXPECT_NE(got.find("cwd=" + std::filesystem::path(ZARVO_RECORD_ARGS).parent_path().string() + "\n"),
              std::string::npos)
        << got;
    EXPECT_EQ(desktop->messageBoxes.size(), 0u);
}

TEST_F(MainBar, AVanishedProgramStartsNothingAndShowsNothing) {
    Store("[RUN1]\nTitle=Gone\nFile=/nonexistent/tool\n");
    Start();
    desktop->Click(*bar().button1);
    EXPECT_EQ(desktop->messageBoxes.size(), 0u);
    EXPECT_EQ(bar().button1->Caption(), "");
}

TEST_F(MainBar, TheProgramRunsUntilTheBarIsClosedAndExitsWithZero) {
    desktop->WhenIdle([&] { desktop->Close(bar()); });
    EXPECT_EQ(vcl::ProgramMain(), 0);
    EXPECT_TRUE(bar().SettingsLoaded);
    EXPECT_TRUE(vcl::Application->Terminated());
}

using MainBarCp932 = ProgramTest;

TEST_F(MainBarCp932, TheOriginalFilesTitlesBecomeHintsInShiftJis) {
    Store(testing_support::ReadBytes(ZARVO_FIXTURES "/original-cp932.ini"));
    Start();
    EXPECT_EQ(bar().button1->Hint(), "\x95\x5C\x8C\x76\x8E\x5A\x83\x5C\x83\x74\x83\x67");
    EXPECT_EQ(bar().button3->Hint(), "\xDC\xB0\xCC\xDF\xDB");
    EXPECT_EQ(state().EditorPath, "C:\\WINDOWS\\NOTEPAD.EXE");
    EXPECT_EQ(bar().button2->Caption(), "2");
    EXPECT_EQ(HintFor(*bar().button2), Ansi(dropHint));
    EXPECT_EQ(bar().Top(), -26);
    bar().k5->Click();
    EXPECT_EQ(state().BtnRightDlg->Caption(), "\xD7\xDD\xC1\xAC\xB0\xCE\xDE\xC0\xDD"
                                              "1\x90\xDD\x92\xE8");
}

} // namespace
