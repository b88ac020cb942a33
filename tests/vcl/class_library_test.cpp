#include "buttons.h"
#include "dispatch.h"
#include "forms.h"
#include "headless_backend.h"
#include "menus.h"
#include "stdctrls.h"
#include "sysutils.h"
#include "user/window.h"

#include <gtest/gtest.h>

using namespace vcl;
using vcl::headless::HeadlessBackend;

namespace {

class ClassLibrary : public testing::Test {
protected:
    ClassLibrary() : app_(std::make_unique<HeadlessBackend>()) {
        desktop = dynamic_cast<HeadlessBackend*>(&app_.Backend());
        win16::SetScreenSize(1024, 768);
    }
    TApplication app_;
    HeadlessBackend* desktop = nullptr;
};

// Counts its own destructions, to watch the owner chain at work.
class Probe : public TComponent {
public:
    Probe(TComponent* owner, int* deaths) : TComponent(owner), deaths_(deaths) {}
    ~Probe() override { ++*deaths_; }

private:
    int* deaths_;
};

TEST_F(ClassLibrary, OwnersFreeWhatTheyOwnAndForgetWhatWentEarly) {
    int deaths = 0;
    {
        TComponent root(nullptr);
        Probe* a = Create<Probe>(&root, &deaths);
        a->SetName("a");
        Create<Probe>(a, &deaths)->SetName("a1");
        Probe* b = Create<Probe>(&root, &deaths);
        b->SetName("b");
        EXPECT_EQ(root.ComponentCount(), 2);
        EXPECT_EQ(root.FindComponent("b"), b);
        EXPECT_EQ(root.FindComponent("a1"), nullptr); // only direct components
        delete b;                                     // a component may go before its owner
        EXPECT_EQ(root.ComponentCount(), 1);
        EXPECT_EQ(deaths, 1);
    }
    EXPECT_EQ(deaths, 3);
}

TEST_F(ClassLibrary, HintsComeFromTheNearestSwitchedOnControlOutward) {
    TForm* form = Create<TForm>(&app_);
    form->SetHint("form hint");
    auto* withHint = Create<TButton>(form);
    withHint->SetParent(form);
    withHint->SetHint("own hint");
    auto* switchedOff = Create<TButton>(form);
    switchedOff->SetParent(form);
    switchedOff->SetHint("never shown");
    switchedOff->SetShowHint(false);
    auto* noText = Create<TButton>(form);
    noText->SetParent(form);

    EXPECT_EQ(HintFor(*withHint), "own hint");
    EXPECT_EQ(HintFor(*switchedOff), "form hint");
    EXPECT_EQ(HintFor(*noText), "form hint");
    form->SetShowHint(false);
    EXPECT_EQ(HintFor(*switchedOff), std::nullopt);
    EXPECT_EQ(HintFor(*withHint), "own hint");
    app_.SetShowHint(false);
    EXPECT_EQ(HintFor(*withHint), std::nullopt);
}

TEST_F(ClassLibrary, AGlyphGrowsWhiteAndKeepsWhatItHeld) {
    TBitmap glyph;
    int changes = 0;
    glyph.OnChange = [&] { ++changes; };
    glyph.SetHeight(32); // still no pixels: no width yet
    EXPECT_TRUE(glyph.Empty());
    glyph.SetWidth(32);
    ASSERT_EQ(glyph.Pixels().size(), 32u * 32u);
    for (TColor c : glyph.Pixels())
        ASSERT_EQ(c, clWhite);
    glyph.SetPixel(3, 4, 0xFFFF0000);
    const int before = changes;
    glyph.SetHeight(32); // the size it has: nothing happens
    glyph.SetWidth(32);
    EXPECT_EQ(changes, before);
    glyph.SetWidth(40);
    EXPECT_EQ(glyph.Pixel(3, 4), 0xFFFF0000u);
    EXPECT_EQ(glyph.Pixel(39, 0), clWhite);
    glyph.SetPixel(0, 31, 0xFF00FF00);
    EXPECT_EQ(glyph.TransparentColor(), 0xFF00FF00u);
}

TEST_F(ClassLibrary, AnExceptionInAHandlerIsShownByTheErrorBoxAndTheProgramGoesOn) {
    app_.SetTitle("Zarvo for Windows");
    TForm* form = Create<TForm>(&app_);
    auto* button = Create<TButton>(form);
    button->SetParent(form);
    int after = 0;
    button->OnClick = [&](TObject*) { throw EConvertError(Ansi("'x' は整数ではありません")); };
    desktop->Click(*button);
    button->OnClick = [&](TObject*) { ++after; };
    desktop->Click(*button);

    ASSERT_EQ(desktop->messageBoxes.size(), 1u);
    EXPECT_EQ(desktop->messageBoxes[0].text, "'x' は整数ではありません。");
    EXPECT_EQ(desktop->messageBoxes[0].caption, "Zarvo for Windows");
    EXPECT_EQ(desktop->messageBoxes[0].style, win16::MB_OK | win16::MB_ICONERROR);
    EXPECT_EQ(after, 1);
}

TEST_F(ClassLibrary, ThePlainMessageBoxIsCaptionedWithTheProgramFileName) {
    ShowMessage("hello");
    ASSERT_EQ(desktop->messageBoxes.size(), 1u);
    EXPECT_EQ(desktop->messageBoxes[0].caption, "vcl_tests");
    EXPECT_EQ(desktop->messageBoxes[0].style, win16::MB_OK);
}

TEST_F(ClassLibrary, FormsCentreAtTheirFirstShowingOnlyAndCountTheirFrame) {
    TForm* dialog = Create<TForm>(&app_);
    dialog->SetPosition(TPosition::poScreenCenter);
    dialog->SetClientSize(196, 124);
    EXPECT_EQ(dialog->Width(), 196 + 6);
    EXPECT_EQ(dialog->Height(), 124 + 29);
    dialog->Show();
    EXPECT_EQ(dialog->Left(), (1024 - 202) / 2);
    EXPECT_EQ(dialog->Top(), (768 - 153) / 2);
    dialog->SetLeft(10); // the user moved it
    dialog->Close();
    dialog->Show();
    EXPECT_EQ(dialog->Left(), 10);

    TForm* huge = Create<TForm>(&app_);
    huge->SetPosition(TPosition::poScreenCenter);
    huge->SetClientSize(2000, 2000);
    huge->Show();
    EXPECT_EQ(huge->Left(), 0);
    EXPECT_EQ(huge->Top(), 0);
}

TEST_F(ClassLibrary, ActivationAndCloseArriveThroughTheWindowProcedure) {
    TForm* main = nullptr;
    app_.CreateForm(main);
    TForm* dialog = nullptr;
    app_.CreateForm(dialog);
    EXPECT_EQ(app_.MainForm(), main);
    int activations = 0;
    dialog->OnActivate = [&](TObject* sender) {
        EXPECT_EQ(sender, dialog);
        ++activations;
    };
    dialog->Show();
    EXPECT_EQ(activations, 1);
    dialog->Show(); // already visible: it comes forward, no new window, no new activation
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(desktop->VisibleForms().size(), 1u);
    win16::SendMessage(dialog->Handle(), win16::WM_ACTIVATE, win16::WA_INACTIVE, 0);
    win16::SendMessage(dialog->Handle(), win16::WM_ACTIVATE, win16::WA_CLICKACTIVE, 0);
    EXPECT_EQ(activations, 2);

    desktop->Close(*dialog); // a dialog hides
    EXPECT_FALSE(dialog->Visible());
    EXPECT_FALSE(app_.Terminated());
    desktop->Close(*main); // the main form ends the program
    EXPECT_TRUE(app_.Terminated());
}

TEST_F(ClassLibrary, ChangingTheFormStyleKeepsTheWindowHandle) {
    TForm* form = Create<TForm>(&app_);
    const win16::HWND handle = form->Handle();
    form->SetFormStyle(TFormStyle::fsStayOnTop);
    form->SetFormStyle(TFormStyle::fsNormal);
    EXPECT_EQ(form->Handle(), handle);
    EXPECT_TRUE(win16::IsWindow(handle));
}

TEST_F(ClassLibrary, EnterPressesTheFocusedOrDefaultButtonAndEscapeTheCancelOne) {
    TForm* form = Create<TForm>(&app_);
    std::vector<std::string> pressed;
    auto makeButton = [&](const char* name) {
        auto* b = Create<TBitBtn>(form);
        b->SetParent(form);
        b->SetName(name);
        b->OnClick = [&pressed, b](TObject*) { pressed.push_back(b->Name()); };
        return b;
    };
    TBitBtn* ok = makeButton("ok");
    ok->SetKind(TBitBtnKind::bkOK);
    TBitBtn* cancel = makeButton("cancel");
    cancel->SetKind(TBitBtnKind::bkCancel);
    TBitBtn* other = makeButton("other");
    EXPECT_EQ(ok->Caption(), "OK");
    EXPECT_TRUE(ok->Default());
    EXPECT_TRUE(cancel->Cancel());

    desktop->PressEnter(*form);
    desktop->PressEscape(*form);
    form->SetActiveControl(other);
    desktop->PressEnter(*form);
    EXPECT_EQ(pressed, (std::vector<std::string>{"ok", "cancel", "other"}));
}

TEST_F(ClassLibrary, APopupMenuRunsTheChosenItemAndRecordsWhereItOpened) {
    TForm* form = Create<TForm>(&app_);
    auto* menu = Create<TPopupMenu>(form);
    auto* first = Create<TMenuItem>(form);
    auto* second = Create<TMenuItem>(form);
    menu->Add(first);
    menu->Add(second);
    int chosen = 0;
    second->OnClick = [&](TObject*) { ++chosen; };
    desktop->ChooseInPopup(second);
    menu->Popup(7, 14);
    menu->Popup(1, 2); // unscripted: dismissed
    EXPECT_EQ(chosen, 1);
    ASSERT_EQ(desktop->popups.size(), 2u);
    EXPECT_EQ(desktop->popups[0].x, 7);
    EXPECT_EQ(desktop->popups[0].y, 14);
}

TEST_F(ClassLibrary, TheApplicationRunsUntilTheMainFormCloses) {
    TForm* main = nullptr;
    app_.CreateForm(main);
    win16::PostMessage(main->Handle(), win16::WM_CLOSE, 0, 0);
    app_.Run();
    EXPECT_TRUE(app_.Terminated());
    EXPECT_EQ(desktop->ShowCount(*main), 1);
}

} // namespace
