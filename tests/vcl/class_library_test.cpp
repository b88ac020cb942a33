/*
 * Drives the class library without a real desktop and checks what a program or its user would
 * notice: owners and hints, message boxes, where forms come up, dialog keys and the message loop.
 * The fixture hands a headless backend to an application and keeps a pointer to it, through which
 * tests click, type and close, then read the boxes, showings and popups it recorded. Forms made on
 * the application belong to it, so a test deletes one by hand just where the next round of a loop
 * or a check needs it gone. Expected places are written as sums of monitor size, frame and client
 * size, so a changed frame constant shows up in many tests at once.
 */
#include "buttons.h"
#include "dialog_keys.h"
#include "dispatch.h"
#include "extctrls.h"
#include "forms.h"
#include "headless_backend.h"
#include "menus.h"
#include "stdctrls.h"
#include "sysutils.h"
#include "user/window.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace vcl;
using vcl::headless::HeadlessBackend;

namespace {

// The application takes the backend over, and `desktop` merely borrows it, so the pointer holds as
// long as `app_` does. It is fetched back from the application because the unique_ptr has been
// given away by then.
class ClassLibrary : public testing::Test {
protected:
    ClassLibrary() : app_(std::make_unique<HeadlessBackend>()) {
        desktop = dynamic_cast<HeadlessBackend*>(&app_.Backend());
        // The screen is set through a free function and not on an object of the test, so it is put
        // back here before each test. The centring sums below rest on these numbers: a frame 202
        // wide lands at (1024 - 202) / 2 = 411.
        win16::SetScreenSize(1024, 768);
    }
    TApplication app_;
    HeadlessBackend* desktop = nullptr;
};

// Counts its own destructions, to watch the owner chain at work.
class Probe : public TComponent {
public:
    // The counter is the caller's and is written from the destructor, so it has to outlive the
    // probe. That is why the test below declares it outside the block that holds the root.
    Probe(TComponent* owner, int* deaths) : TComponent(owner), deaths_(deaths) {}
    ~Probe() override { ++*deaths_; }

private:
    int* deaths_;
};

// Three probes are made: `a` and `b` under the root, `a1` under `a`. Deleting `b` brings the count
// to 1; the root's end then frees `a`, which frees `a1`, making 3. Had `b` stayed in the root's
// list, it would be destroyed a second time.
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

// The search goes from the control to its parent and passes over one that is switched off or has
// no text. Switching a parent off does not silence a child that has its own hint, whereas the
// application's switch overrides them both. The absence of a hint is nullopt, not an empty string.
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

// Size and content are separate steps: one dimension alone makes no pixels, and growth fills the
// new part with white while the old pixels keep their coordinates.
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
    // A baseline instead of a fixed number, since how often the earlier calls reported a change is
    // not at issue here; setting an equal size must add nothing to it.
    const int before = changes;
    glyph.SetHeight(32); // the size it has: nothing happens
    glyph.SetWidth(32);
    EXPECT_EQ(changes, before);
    // Column 39 exists only after this growth from 32 to 40, so its whiteness checks the added
    // part, and (3, 4) checks the part carried over.
    glyph.SetWidth(40);
    EXPECT_EQ(glyph.Pixel(3, 4), 0xFFFF0000u);
    EXPECT_EQ(glyph.Pixel(39, 0), clWhite);
    // With a height of 32, row 31 is the last one: the transparent colour is read from the
    // bottom-left pixel.
    glyph.SetPixel(0, 31, 0xFF00FF00);
    EXPECT_EQ(glyph.TransparentColor(), 0xFF00FF00u);
}

// The exception must stop inside the library: if it got out of Click(), the test itself would
// fail. The box shows the message with a full stop "。" added, so "disk full" is expected as "disk
// full。", and a thrown int, which has no text, gets a fixed one.
TEST_F(ClassLibrary, AnExceptionInAHandlerIsShownByTheErrorBoxAndTheProgramGoesOn) {
    app_.SetTitle("Zarvo for Windows");
    TForm* form = Create<TForm>(&app_);
    auto* button = Create<TButton>(form);
    button->SetParent(form);
    struct Case {
        const char* what;
        std::function<void()> fail;
        std::string shown;
    };
    const Case cases[] = {
        {"the class library's exception: its message",
         [] { throw EConvertError(Ansi("'x' は整数ではありません")); }, "'x' は整数ではありません。"},
        {"any standard exception: its what() text", [] { throw std::runtime_error("disk full"); },
         "disk full。"},
        {"anything else thrown", [] { throw 42; }, "unknown error。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, so that the size of 1 checked below counts this case's box alone.
        desktop->messageBoxes.clear();
        int after = 0;
        button->OnClick = [&](TObject*) { c.fail(); };
        desktop->Click(*button);
        // Replaces the failing handler, which refers to this round's `c`, and proves with a second
        // click that the button still delivers events after the error.
        button->OnClick = [&](TObject*) { ++after; };
        desktop->Click(*button);

        ASSERT_EQ(desktop->messageBoxes.size(), 1u);
        EXPECT_EQ(desktop->messageBoxes[0].text, c.shown);
        EXPECT_EQ(desktop->messageBoxes[0].caption, "Zarvo for Windows");
        EXPECT_EQ(desktop->messageBoxes[0].style, win16::MB_OK | win16::MB_ICONERROR);
        EXPECT_EQ(after, 1) << "the program goes on";
    }
}

// No title is set here, and the caption comes from the test program's own file name: renaming that
// executable breaks this expectation.
TEST_F(ClassLibrary, ThePlainMessageBoxIsCaptionedWithTheProgramFileName) {
    ShowMessage("hello");
    ASSERT_EQ(desktop->messageBoxes.size(), 1u);
    EXPECT_EQ(desktop->messageBoxes[0].caption, "vcl_tests");
    EXPECT_EQ(desktop->messageBoxes[0].style, win16::MB_OK);
}

// The frame adds 6 to the width and 29 to the height, so a client area of 196 x 124 is centred as
// 202 x 153, at 411, 307. Close() just hides the form, and the later Show() must respect the place
// it was moved to.
TEST_F(ClassLibrary, FormsCentreAtTheirFirstShowingOnlyAndCountTheirFrame) {
    TForm* dialog = Create<TForm>(&app_);
    dialog->SetPosition(TPosition::poScreenCenter);
    dialog->SetClientSize(196, 124);
    dialog->Show();
    EXPECT_EQ(dialog->Left(), (1024 - 202) / 2);
    EXPECT_EQ(dialog->Top(), (768 - 153) / 2);
    dialog->SetLeft(10); // the user moved it
    dialog->Close();
    dialog->Show();
    EXPECT_EQ(dialog->Left(), 10);

    TForm* huge = Create<TForm>(&app_);
    huge->SetPosition(TPosition::poScreenCenter);
    // Larger than the screen: plain centring would give (1024 - 2006) / 2 = -491 and put the
    // caption out of reach, so the place is held at 0, 0.
    huge->SetClientSize(2000, 2000);
    huge->Show();
    EXPECT_EQ(huge->Left(), 0);
    EXPECT_EQ(huge->Top(), 0);
}

// Two monitors, the primary one first: below the other, and right of it.
const std::vector<win16::RECT> PrimaryBelow{{0, 600, 1024, 1368}, {0, 0, 800, 600}};
// Rectangles are left, top, right, bottom, so this primary monitor is 1824 - 800 = 1024 wide. In
// both layouts the primary starts away from the origin, which exposes centring that forgets to add
// a monitor's own offset.
const std::vector<win16::RECT> PrimaryRight{{800, 0, 1824, 768}, {0, 0, 800, 600}};

// A main form of the bar's size with its client area at `x`, `y`, and a centred dialog.
struct MainAndDialog {
    TForm* main = nullptr;
    TForm* dialog = nullptr;
};
// The main form is made first because the first form from CreateForm() becomes the application's
// main form, by which the dialog finds its monitor. The dialog is returned hidden: centring
// happens at its first showing, which the caller triggers.
MainAndDialog MakeMainAndDialog(TApplication& app, int x, int y) {
    MainAndDialog forms;
    app.CreateForm(forms.main);
    forms.main->SetClientSize(185, 36);
    // The client size must be set before this, as Width() and Height() are read back with the
    // frame included. The frame's left and top are taken off so that `x`, `y` is the corner of the
    // client area: for 0, 0 the form stands at -3, -26.
    forms.main->SetBounds(x - FrameLeft, y - FrameTop, forms.main->Width(), forms.main->Height());
    forms.main->Show();
    app.CreateForm(forms.dialog);
    forms.dialog->SetPosition(TPosition::poScreenCenter);
    forms.dialog->SetClientSize(196, 124);
    return forms;
}

// What decides is where most of the client area lies. At 0, 590 the 36 rows run from 590 to 626:
// 10 on the upper monitor and 26 on the primary, so the dialog opens on the primary. At 100, 700
// in the other layout no monitor holds the bar, and the primary is taken.
TEST_F(ClassLibrary, DialogsCentreOnTheMonitorThatHoldsTheMainFormsClientArea) {
    struct Case {
        const char* what;
        const std::vector<win16::RECT>& monitors;
        int barX, barY; // the main form's client area
        int left, top;  // the dialog's frame: centred on that monitor
    };
    const Case cases[] = {
        {"primary below, the bar on the other", PrimaryBelow, 0, 0, (800 - 202) / 2, (600 - 153) / 2},
        {"primary below, the bar on it", PrimaryBelow, 0, 600, (1024 - 202) / 2, 600 + (768 - 153) / 2},
        {"primary below, the bar mostly on it", PrimaryBelow, 0, 590, (1024 - 202) / 2,
         600 + (768 - 153) / 2},
        {"primary right, the bar on the other", PrimaryRight, 0, 0, (800 - 202) / 2, (600 - 153) / 2},
        {"primary right, the bar on it", PrimaryRight, 900, 100, 800 + (1024 - 202) / 2, (768 - 153) / 2},
        {"the bar on no monitor: the primary", PrimaryRight, 100, 700, 800 + (1024 - 202) / 2,
         (768 - 153) / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Must come before the forms are made and shown, since the dialog's place is worked out
        // during Show().
        win16::SetMonitors(c.monitors);
        const MainAndDialog forms = MakeMainAndDialog(app_, c.barX, c.barY);
        forms.dialog->Show();
        EXPECT_EQ(forms.dialog->Left(), c.left);
        EXPECT_EQ(forms.dialog->Top(), c.top);
        const win16::RECT monitor = DialogMonitor(); // where the message boxes open too
        EXPECT_EQ(monitor.left + (monitor.right - monitor.left - 202) / 2, c.left);
        // Both go before the next round, whose first CreateForm() has to yield the main form
        // again; otherwise its dialog would be centred by an old bar.
        delete forms.dialog; // owner mechanics
        delete forms.main;
    }
}

// Tells three cases apart after a change of monitors: a form still in sight stays, a shown one out
// of sight moves at once, and a hidden one waits for its next showing. Setting the monitors does
// not move forms by itself; MonitorsChanged() does.
TEST_F(ClassLibrary, AFormLeftOnNoMonitorComesBackAndOneInSightStays) {
    win16::SetMonitors(PrimaryBelow);
    const MainAndDialog forms = MakeMainAndDialog(app_, 0, 0); // on the upper monitor
    forms.dialog->Show();
    forms.dialog->SetBounds(500, 400, forms.dialog->Width(), forms.dialog->Height()); // the user moved it
    TForm* hidden = Create<TForm>(&app_);
    hidden->SetPosition(TPosition::poScreenCenter);
    hidden->SetClientSize(100, 50);
    hidden->Show();
    // Moved off its centred place and then hidden, so that the later checks can tell a remembered
    // 20 from a newly worked out position.
    hidden->SetBounds(20, 20, hidden->Width(), hidden->Height());
    hidden->Close();

    // The remembered place stays while it is on a monitor.
    forms.dialog->Close();
    forms.dialog->Show();
    EXPECT_EQ(forms.dialog->Left(), 500);
    EXPECT_EQ(forms.dialog->Top(), 400);

    // A monitor that changes under nothing moves nothing.
    win16::SetMonitors({PrimaryBelow[0], {0, 0, 900, 600}});
    app_.MonitorsChanged();
    // The frame's left and top edges are off the screen here, yet the form counts as in sight,
    // because its client area at 0, 0 is on a monitor.
    EXPECT_EQ(forms.main->Left(), -3);
    EXPECT_EQ(forms.main->Top(), -26);
    EXPECT_EQ(forms.dialog->Left(), 500);

    // The upper monitor goes: the main form to the primary's corner as the frame puts it, the shown
    // dialog centred again there; the hidden one at its next showing.
    win16::SetMonitors({PrimaryBelow[0]});
    app_.MonitorsChanged();
    EXPECT_EQ(forms.main->Left(), -3);
    EXPECT_EQ(forms.main->Top(), 600 - 26);
    EXPECT_EQ(forms.dialog->Left(), (1024 - 202) / 2);
    EXPECT_EQ(forms.dialog->Top(), 600 + (768 - 153) / 2);
    EXPECT_EQ(hidden->Left(), 20);
    hidden->Show();
    EXPECT_EQ(hidden->Left(), (1024 - 106) / 2);
    EXPECT_EQ(hidden->Top(), 600 + (768 - 79) / 2);

    // A main form of which one row of the client area still shows stays where it is.
    forms.main->SetBounds(100, 600 - 26 - 35, forms.main->Width(), forms.main->Height());
    app_.MonitorsChanged();
    EXPECT_EQ(forms.main->Top(), 600 - 26 - 35);
}

// The first form created is the main form, and closing differs by that role: the dialog is hidden
// and the program goes on, while the main form ends it, even though it was not shown here.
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
    // Going inactive must not raise the event; the activation by a click that follows must, which
    // takes the count from 1 to 2.
    win16::SendMessage(dialog->Handle(), win16::WM_ACTIVATE, win16::WA_INACTIVE, 0);
    win16::SendMessage(dialog->Handle(), win16::WM_ACTIVATE, win16::WA_CLICKACTIVE, 0);
    EXPECT_EQ(activations, 2);

    desktop->Close(*dialog); // a dialog hides
    EXPECT_FALSE(dialog->Visible());
    EXPECT_FALSE(app_.Terminated());
    desktop->Close(*main); // the main form ends the program
    EXPECT_TRUE(app_.Terminated());
}

// OnShow runs while a hidden form is still hidden: where it puts the form is where the window comes
// up. A visible form that is shown again only comes forward; hidden again, it hears OnShow again.
TEST_F(ClassLibrary, OnShowRunsBeforeAHiddenFormComesUp) {
    TForm* form = Create<TForm>(&app_);
    form->SetBounds(35, 466, 100, 50);
    int shows = 0;
    form->OnShow = [&](TObject* sender) {
        EXPECT_EQ(sender, form);
        EXPECT_FALSE(form->Visible());
        ++shows;
        // The left edge depends on the count, 10 and then 20, so the recorded showings reveal
        // which run of the handler placed the window.
        form->SetBounds(10 * shows, 20, 100, 50);
    };
    form->Show();
    ASSERT_EQ(desktop->showings.size(), 1u);
    EXPECT_EQ(desktop->showings[0].left, 10);
    EXPECT_EQ(desktop->showings[0].top, 20);
    form->Show();
    EXPECT_EQ(shows, 1);
    form->Hide();
    form->Show();
    EXPECT_EQ(shows, 2);
    // Three showings against two OnShow calls: the middle Show() found the form visible, and the
    // backend recorded it without the handler having run.
    ASSERT_EQ(desktop->showings.size(), 3u);
    EXPECT_EQ(desktop->showings[2].left, 20);
}

// Code that stored the handle must be able to go on using it after a style change. Equal values
// alone would also hold for a destroyed window whose number was kept, hence the IsWindow check.
TEST_F(ClassLibrary, ChangingTheFormStyleKeepsTheWindowHandle) {
    TForm* form = Create<TForm>(&app_);
    const win16::HWND handle = form->Handle();
    form->SetFormStyle(TFormStyle::fsStayOnTop);
    form->SetFormStyle(TFormStyle::fsNormal);
    EXPECT_EQ(form->Handle(), handle);
    EXPECT_TRUE(win16::IsWindow(handle));
}

// A dialog as the program's dialogs are laid out: an OK and a Cancel button (by their kinds), a plain
// button, an edit box, and a panel holding one more button. Each button records its presses.
struct KeyDialog {
    // `form` is set in the initializer list because button() already needs it as owner. The form
    // belongs to the application, not to this struct, so a test that wants it gone earlier deletes
    // it itself.
    explicit KeyDialog(TApplication& app) : form(Create<TForm>(&app)) {
        ok = button("ok", form);
        ok->SetKind(TBitBtnKind::bkOK);
        cancel = button("cancel", form);
        cancel->SetKind(TBitBtnKind::bkCancel);
        other = button("other", form);
        edit = Create<TEdit>(form);
        edit->SetParent(form);
        panel = Create<TPanel>(form);
        panel->SetParent(form);
        inner = button("inner", panel);
    }
    // The form owns each button whatever its parent is: `inner` sits in the panel but is freed
    // with the form.
    TBitBtn* button(const char* name, TWinControl* parent) {
        auto* b = Create<TBitBtn>(form);
        b->SetParent(parent);
        b->SetName(name);
        // The handler captures this object's address, so a KeyDialog must not be copied or moved,
        // and must outlive any press of its buttons.
        b->OnClick = [this, b](TObject*) { pressed.push_back(b->Name()); };
        return b;
    }

    TForm* form;
    TBitBtn *ok, *cancel, *other, *inner;
    TEdit* edit;
    TPanel* panel;
    // Kept in order and compared whole, so a key that presses two buttons, or one button twice,
    // fails as well.
    std::vector<std::string> pressed;
};

TEST_F(ClassLibrary, EnterPressesTheFocusedButtonElseTheDefaultOneAndEscTheCancelOne) {
    using Arrange = std::function<void(KeyDialog&)>;
    // Takes a pointer to a member and not a control, because the cases are listed before any
    // dialog exists; it is resolved on the dialog of the running case. The parameter is `auto`
    // since the edit box and the buttons differ in type.
    const auto focus = [](auto member) {
        return Arrange([member](KeyDialog& d) { d.form->SetActiveControl(d.*member); });
    };
    struct Case {
        const char* what;
        Arrange arrange;
        TDialogKey key;
        const char* pressed; // null: no button takes the key
    };
    const Case cases[] = {
        {"Enter without a focused control: the default button", [](KeyDialog&) {}, TDialogKey::Enter, "ok"},
        {"Enter in the edit box: the default button", focus(&KeyDialog::edit), TDialogKey::Enter, "ok"},
        {"Enter on a plain button: that button", focus(&KeyDialog::other), TDialogKey::Enter, "other"},
        {"Enter on the cancel button: that button, not the default", focus(&KeyDialog::cancel),
         TDialogKey::Enter, "cancel"},
        {"Enter on a button inside a panel: that button", focus(&KeyDialog::inner), TDialogKey::Enter,
         "inner"},
        {"Enter with a disabled default button: nothing", [](KeyDialog& d) { d.ok->SetEnabled(false); },
         TDialogKey::Enter, nullptr},
        {"Enter with a hidden default button: nothing", [](KeyDialog& d) { d.ok->SetVisible(false); },
         TDialogKey::Enter, nullptr},
        {"Enter with the default button in a hidden panel: nothing",
         [](KeyDialog& d) {
             // The default role moves from `ok` to `inner`, and then the panel alone is hidden.
             // `inner` is not hidden itself, so this checks that a hidden parent rules a button
             // out too.
             d.ok->SetDefault(false);
             d.inner->SetDefault(true);
             d.panel->SetVisible(false);
         },
         TDialogKey::Enter, nullptr},
        {"Enter with two default buttons: the first that can take it",
         [](KeyDialog& d) {
             d.inner->SetDefault(true);
             d.ok->SetEnabled(false);
         },
         TDialogKey::Enter, "inner"},
        {"Enter on a focused button disabled since: the default button",
         [](KeyDialog& d) {
             // Focus first, then disable: the button has to be the active control at the moment it
             // stops being usable, and Enter then falls back to `ok`.
             d.form->SetActiveControl(d.other);
             d.other->SetEnabled(false);
         },
         TDialogKey::Enter, "ok"},
        {"Enter without a default button: nothing",
         [](KeyDialog& d) {
             d.ok->SetDefault(false);
             d.form->SetActiveControl(d.edit);
         },
         TDialogKey::Enter, nullptr},
        {"Esc in the edit box: the cancel button", focus(&KeyDialog::edit), TDialogKey::Escape, "cancel"},
        {"Esc on the default button: the cancel button", focus(&KeyDialog::ok), TDialogKey::Escape, "cancel"},
        {"Esc without a cancel button: nothing, not even the focused button",
         [](KeyDialog& d) {
             // A plain button has the focus, which Enter would press; Esc has no such fallback.
             d.cancel->SetCancel(false);
             d.form->SetActiveControl(d.other);
         },
         TDialogKey::Escape, nullptr},
        {"Esc with a disabled cancel button: nothing", [](KeyDialog& d) { d.cancel->SetEnabled(false); },
         TDialogKey::Escape, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new dialog for each case, as arranging one changes kinds, focus and visibility that
        // would carry over into the next.
        KeyDialog dialog(app_);
        c.arrange(dialog);
        // The result tells whether a button took the key, and is checked apart from the recorded
        // presses: an untaken key must report false and press nothing.
        const bool taken = PressDialogKey(*dialog.form, c.key);
        EXPECT_EQ(taken, c.pressed != nullptr);
        EXPECT_EQ(dialog.pressed,
                  c.pressed ? std::vector<std::string>{c.pressed} : std::vector<std::string>{});
        delete dialog.form;
    }
}

// Goes through the desktop's own key calls instead of PressDialogKey(), so it covers the way from
// the backend to the form. Enter goes to the focused button; Esc goes to `cancel` in spite of that
// focus.
TEST_F(ClassLibrary, TheHeadlessDesktopDeliversEnterAndEscToTheForm) {
    KeyDialog dialog(app_);
    dialog.form->SetActiveControl(dialog.other);
    desktop->PressEnter(*dialog.form);
    desktop->PressEscape(*dialog.form);
    EXPECT_EQ(dialog.pressed, (std::vector<std::string>{"other", "cancel"}));
}

// The flag tells who changed the text, not whether it differs: typing "set" over "set" raises it,
// and setting the text from code clears it, also when that replaces what was typed.
TEST_F(ClassLibrary, AnEditBoxIsModifiedByTheUserOnlyUntilItsTextIsSetAgain) {
    KeyDialog dialog(app_);
    TEdit& edit = *dialog.edit;
    EXPECT_FALSE(edit.Modified());
    edit.SetText("set");
    EXPECT_FALSE(edit.Modified());
    desktop->Type(edit, "set"); // typed over with the same text: an edit all the same
    EXPECT_TRUE(edit.Modified());
    edit.SetText("set");
    desktop->Type(edit, "typed");
    EXPECT_TRUE(edit.Modified());
    edit.SetText("set");
    EXPECT_FALSE(edit.Modified());
    edit.SetModified(true); // a handler that set it for the user
    EXPECT_TRUE(edit.Modified());
    delete dialog.form;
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
    // The choice is scripted before the menu opens and serves for one opening. The second Popup()
    // therefore ends without a choice, leaving `chosen` at 1, but is still recorded as an opening.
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
    // Posted, not sent: the message waits in the queue until Run() takes it, whereas a sent one
    // would close the form before the loop began. The test does not call Show(), so the one
    // showing counted at the end is Run()'s own.
    win16::PostMessage(main->Handle(), win16::WM_CLOSE, 0, 0);
    app_.Run();
    EXPECT_TRUE(app_.Terminated());
    EXPECT_EQ(desktop->ShowCount(*main), 1);
}

} // namespace
