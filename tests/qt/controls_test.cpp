// Controls on the Qt backend: glyph buttons (transparency, placement of glyph and caption), the
// keys Enter and Esc, edit boxes and check boxes that report to the model, and texts that the code
// page cannot hold.
#include "modal_answers.h"
#include "qt_fixture.h"

#include "button_layout.h"
#include "buttons.h"
#include "extctrls.h"
#include "qt_backend.h"
#include "stdctrls.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>

#include <gtest/gtest.h>

using namespace vcl;
using qt_testing::ProcessEventsUntil;

namespace {

// The eight hex digits read as alpha, red, green, blue: a glyph pixel set to this value is
// expected back as QColor(Qt::red) in a grabbed image.
constexpr TColor Red = 0xFFFF0000;

// Each test gets a fresh form, puts model controls on it and looks up their Qt widgets with
// widget(). It then acts on one side, by an event to the widget or a setter on the control, and
// checks the other.
class QtControls : public qt_testing::QtProgramTest {
protected:
    QtControls() {
        form = Create<TForm>(Application);
        form->SetBorderStyle(TFormBorderStyle::bsDialog);
        // The zero width and height last only until the next line, where the client size decides
        // the form's real size.
        form->SetBounds(100, 100, 0, 0);
        form->SetClientSize(300, 200);
    }

    // The form is both the owner given to Create and the parent, so left and top count from the
    // form's client area. A control inside another one, like the button in the panel test below,
    // has to be created and parented by hand.
    template <class T> T* Add(int left, int top, int width, int height) {
        auto* control = Create<T>(form);
        control->SetParent(form);
        control->SetBounds(left, top, width, height);
        return control;
    }

    // Focus and key tests need an active form, and activation arrives through the event loop,
    // hence the wait. An ASSERT ends only the function it stands in, so a form that never becomes
    // active marks the test failed but does not stop its body.
    void ShowForm() {
        form->Show();
        ASSERT_TRUE(ProcessEventsUntil([this] { return form->Active(); }));
    }

    // sendEvent delivers before it returns, so a caller can check the outcome on the next line.
    // Without a target the key goes to whichever widget has the focus at that moment, so the focus
    // must have settled first. No release follows the press.
    void Press(Qt::Key key, QWidget* target = nullptr) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(target != nullptr ? target : QApplication::focusWidget(), &event);
    }

    // The whole text travels in one key event, with Key_unknown so that the text and not a key
    // code says what is entered. An edit box therefore sees several characters as a single
    // insertion.
    void Type(QWidget* target, const QString& text) {
        QKeyEvent event(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
        QCoreApplication::sendEvent(target, &event);
    }

    TForm* form = nullptr;
};

// ---- glyph buttons ---------------------------------------------------------------------------------

TEST(GlyphLayout, PlacesGlyphAndCaptionByTheMargin) {
    struct Case {
        const char* what;
        // A size left as {} is a default QSize, which counts as empty and stands for a button
        // without that part. The position expected for it is then never compared.
        QSize button, glyph, caption;
        // -1 centres glyph and caption as one block; 0 or more is the glyph's distance from the
        // left edge.
        int margin;
        QPoint glyphAt, captionAt;
    };
    // Traced for the 103 x 27 button: glyph, gap and caption take 16 + 4 + 20 = 40, so the block
    // starts at (103 - 40) / 2 = 31 and the caption at 31 + 16 + 4 = 51. With margin 2 the glyph
    // ends at 18, and centring 20 in the remaining 85 puts the caption at 18 + 32 = 50. Halves
    // round down, as in (27 - 15) / 2 = 6.
    const Case cases[] = {
        {"a bar button's 32-pixel glyph is centred", {37, 37}, {32, 32}, {}, -1, {2, 2}, {}},
        {"a caption alone is centred", {37, 37}, {}, {8, 15}, -1, {}, {14, 11}},
        {"centred together, 4 pixels apart", {103, 27}, {16, 16}, {20, 15}, -1, {31, 5}, {51, 6}},
        {"margin 2: glyph at 2, caption centred right of it",
         {103, 27},
         {16, 16},
         {20, 15},
         2,
         {2, 5},
         {50, 6}},
        {"margin 0 without caption", {37, 37}, {32, 32}, {}, 0, {0, 2}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const vcl::qt::GlyphLayout layout = vcl::qt::LayOutGlyph(c.button, c.glyph, c.caption, c.margin);
        if (!c.glyph.isEmpty()) {
            EXPECT_EQ(layout.glyph, QRect(c.glyphAt, c.glyph));
        }
        if (!c.caption.isEmpty()) {
            EXPECT_EQ(layout.caption, QRect(c.captionAt, c.caption));
        }
    }
}

TEST_F(QtControls, AGlyphsTransparentColourShowsTheButtonFaceAndItsOtherPixelsShowAsTheyAre) {
    auto* withGlyph = Add<TBitBtn>(10, 10, 37, 37);
    // A button of the same size without a glyph supplies the expected face, so the test does not
    // depend on the colours of the style or palette.
    auto* plain = Add<TBitBtn>(60, 10, 37, 37);
    // A white 16 x 16 glyph (white at the lower left, so white is transparent) with one red pixel.
    withGlyph->Glyph().Assign(16, 16, std::vector<TColor>(16 * 16, clWhite));
    // The red pixel stays clear of the lower left corner, because the pixel there picks the
    // transparent colour.
    withGlyph->Glyph().SetPixel(5, 3, Red);
    ShowForm();

    const QImage shown = widget(*withGlyph)->grab().toImage();
    const QImage face = widget(*plain)->grab().toImage();
    // (37 - 16) / 2 gives 10, so the glyph covers 10 to 25 both ways and its red pixel lands at
    // (15, 13).
    const QPoint glyphAt((37 - 16) / 2, (37 - 16) / 2);
    EXPECT_EQ(shown.pixelColor(glyphAt + QPoint(5, 3)), QColor(Qt::red));
    int white = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            if (x == 5 && y == 3) continue;
            const QPoint at = glyphAt + QPoint(x, y);
            // Matching the plain button would prove nothing if the face itself were white. The
            // count, expected to be 0 at the end, rules that out.
            white += shown.pixelColor(at) == QColor(Qt::white);
            ASSERT_EQ(shown.pixel(at), face.pixel(at)) << x << "," << y;
        }
    EXPECT_EQ(white, 0);
}

TEST_F(QtControls, AGlyphChangedAfterShowingIsShownAtOnce) {
    auto* button = Add<TBitBtn>(10, 10, 37, 37);
    ShowForm();
    const QImage before = widget(*button)->grab().toImage();
    button->Glyph().Assign(32, 32, std::vector<TColor>(32 * 32, clWhite));
    // The change comes after the first grab and in two steps, so the button must follow a single
    // SetPixel as well as the Assign before it. A 32-pixel glyph in a 37-pixel button starts at
    // (37 - 32) / 2 = 2, which is why its pixel (0, 0) is looked for at (2, 2).
    button->Glyph().SetPixel(0, 0, Red);
    // grab() renders the widget there and then, so no event loop has to run between the change and
    // the check.
    const QImage after = widget(*button)->grab().toImage();
    EXPECT_EQ(after.pixelColor(2, 2), QColor(Qt::red));
    EXPECT_NE(before.pixelColor(2, 2), QColor(Qt::red));
}

// What a screen reader reads for a button: Qt's accessible name of its widget.
TEST_F(QtControls, AButtonIsNamedByItsShownHintElseByItsCaptionElseByItsHintAndTheNameFollowsThem) {
    auto* pictureOnly = Add<TBitBtn>(10, 10, 37, 37);
    pictureOnly->SetHint("Settings");
    pictureOnly->SetShowHint(false);
    auto* captioned = Add<TButton>(60, 10, 80, 25);
    captioned->SetCaption("&Browse");
    captioned->SetHint("Look for a file");
    captioned->SetShowHint(false);
    ShowForm();
    // The interface is looked up anew at each call, so the name is the current one. A widget
    // without an interface yields "(none)", which fails as a readable mismatch instead of a null
    // dereference.
    auto name = [this](const TControl& control) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget(control));
        return accessible == nullptr ? QString("(none)") : accessible->text(QAccessible::Name);
    };
    EXPECT_EQ(name(*pictureOnly), "Settings") << "a picture-only button by its hint, shown or not";
    EXPECT_EQ(name(*captioned), "Browse") << "a caption wins over a hint not shown, without its mnemonic mark";
    // A hint that the button shows tells what its caption only hints at (three buttons called 設定).
    captioned->SetShowHint(true);
    EXPECT_EQ(name(*captioned), "Look for a file");
    captioned->SetHint("");
    EXPECT_EQ(name(*captioned), "Browse") << "an empty hint names nothing";

    // A launcher slot: its number while unassigned (its hint switch off), its title once a program
    // is there.
    pictureOnly->SetCaption("1");
    // The hint "Settings" is still set but not shown, so the caption wins as it did for "Browse".
    EXPECT_EQ(name(*pictureOnly), "1");
    pictureOnly->SetShowHint(true);
    pictureOnly->SetHint("Editor");
    // Clearing the caption leaves the shown hint as the only source of a name.
    pictureOnly->SetCaption("");
    EXPECT_EQ(name(*pictureOnly), "Editor");
    pictureOnly->SetHint("Mail");
    EXPECT_EQ(name(*pictureOnly), "Mail") << "the name follows the hint";
}

// ---- keys and clicks -------------------------------------------------------------------------------

// Which button a key presses is the class library's rule (tests/vcl); here the keys must reach the
// form from whichever widget has the focus, and the form must know which control that is.
TEST_F(QtControls, EnterAndEscReachTheFormFromTheFocusedWidget) {
    auto* defaultButton = Add<TButton>(10, 10, 80, 25);
    auto* cancelButton = Add<TButton>(100, 10, 80, 25);
    auto* otherButton = Add<TButton>(190, 10, 80, 25);
    auto* edit = Add<TEdit>(10, 50, 200, 25);
    edit->SetName("edit");
    defaultButton->SetDefault(true);
    cancelButton->SetCancel(true);
    std::vector<std::string> clicks;
    for (TButton* button : {defaultButton, cancelButton, otherButton}) {
        button->SetName(button == defaultButton ? "default" : button == cancelButton ? "cancel" : "other");
        // The button is captured by value, since the loop variable changes with each round, while
        // all the handlers share the one list.
        button->OnClick = [&clicks, button](TObject*) { clicks.push_back(button->Name()); };
    }
    ShowForm();

    struct Case {
        TWinControl* focused;
        Qt::Key key;
        const char* clicked;
    };
    // The first row shows that a focused button takes Return for itself, ahead of the default
    // button. The edit box has no use for the key, so there both Return and the keypad's Enter go
    // to the default one.
    const Case cases[] = {
        {otherButton, Qt::Key_Return, "other"},
        {edit, Qt::Key_Return, "default"},
        {edit, Qt::Key_Enter, "default"},
        {otherButton, Qt::Key_Escape, "cancel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.focused->Name() << " " << c.key);
        clicks.clear();
        widget(*c.focused)->setFocus();
        // Press sends to Qt's focus widget, but the form decides by its ActiveControl. The key may
        // go out only once the model has caught up with the focus.
        ASSERT_TRUE(ProcessEventsUntil([&] { return form->ActiveControl() == c.focused; }));
        Press(c.key);
        // Comparing the whole list also catches a second click or one on another button.
        EXPECT_EQ(clicks, std::vector<std::string>{c.clicked});
    }
}

// Counts the paints of one widget.
class PaintCounter : public QObject {
public:
    // The counter watches the widget without owning it, and Qt drops the filter when either of the
    // two is destroyed.
    explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
    int paints = 0;

protected:
    // Returning false lets the event go on to the widget. A filter runs before its target, so a
    // paint is counted just before it happens.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

TEST_F(QtControls, AMouseClickRunsTheHandlerFirstAndTheButtonIsPaintedUpAfter) {
    auto* button = Add<TButton>(10, 10, 37, 37);
    button->SetCaption("1");
    ShowForm();
    auto* shown = qobject_cast<QAbstractButton*>(widget(*button));
    ASSERT_NE(shown, nullptr);
    PaintCounter counter(*shown);
    int clicks = 0;
    // No paint count can be -1, so a handler that never ran cannot pass for one that ran in time.
    int paintsAtClick = -1;
    button->OnClick = [&](TObject*) {
        ++clicks;
        paintsAtClick = counter.paints;
    };
    // Qt's buttons argument gives the state after the event: the left button is held after a press
    // and nothing is held after a release.
    auto mouse = [&](QEvent::Type type, QPoint at) {
        QMouseEvent event(type, at, shown->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(shown, &event);
    };
    const QPoint inside(18, 18);

    mouse(QEvent::MouseButtonPress, inside);
    EXPECT_TRUE(shown->isDown());
    // The repaint for the press has to be over before the release. Still pending, it could be
    // mistaken later for the one that shows the button up again.
    ASSERT_TRUE(ProcessEventsUntil([&] { return counter.paints > 0; })); // the pressed look shows
    const int paintsPressed = counter.paints;
    mouse(QEvent::MouseButtonRelease, inside);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(paintsAtClick, paintsPressed) << "the handler ran before any repaint";
    EXPECT_FALSE(shown->isDown());
    EXPECT_TRUE(ProcessEventsUntil([&] { return counter.paints > paintsPressed; }))
        << "then it shows up again";

    // Released away from the button: no click, and the button is up.
    mouse(QEvent::MouseButtonPress, inside);
    // (-20, -20) lies outside the widget. Qt still delivers it there because the event is sent
    // directly, and the button must judge by the position.
    mouse(QEvent::MouseButtonRelease, QPoint(-20, -20));
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(shown->isDown());
}

TEST_F(QtControls, ACheckBoxClickGoesThroughTheModelWhichTogglesItOnce) {
    auto* box = Add<TCheckBox>(10, 10, 150, 20);
    box->SetCaption("Box");
    int clicks = 0;
    box->OnClick = [&](TObject*) { ++clicks; };
    ShowForm();
    auto* shown = qobject_cast<QCheckBox*>(widget(*box));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text(), QStringLiteral("Box"));
    // The click reaches both Qt's own check mark and the model. Were each to toggle the box, it
    // would end up unchecked again, so both states and the single OnClick are checked.
    shown->click();
    EXPECT_TRUE(box->Checked());
    EXPECT_TRUE(shown->isChecked());
    EXPECT_EQ(clicks, 1);
    box->SetChecked(false); // the program's own change shows, without a click
    EXPECT_FALSE(shown->isChecked());
    EXPECT_EQ(clicks, 1);
}

TEST_F(QtControls, TypingInAnEditBoxReachesTheModelAndTheModelsTextReachesTheBox) {
    auto* edit = Add<TEdit>(10, 10, 200, 25);
    edit->SetText("NOTEPAD.EXE");
    ShowForm();
    auto* shown = qobject_cast<QLineEdit*>(widget(*edit));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text(), QStringLiteral("NOTEPAD.EXE"));
    shown->setFocus();
    // With everything selected, the typed text replaces "NOTEPAD.EXE" instead of being added to
    // it.
    shown->selectAll();
    Type(shown, QStringLiteral("ｶﾞ"));
    EXPECT_EQ(edit->Text(), "ｶﾞ");
    edit->SetText("/usr/bin/gedit");
    EXPECT_EQ(shown->text(), QStringLiteral("/usr/bin/gedit"));
}

TEST_F(QtControls, ControlsAddedAfterTheFormWasShownAppearAtTheirPlace) {
    ShowForm();
    // The form is already up, so creation, parent, bounds and caption each have to reach Qt as
    // they are set; no event loop runs before the checks.
    auto* label = Add<TLabel>(10, 20, 100, 20);
    label->SetCaption("later");
    auto* shown = qobject_cast<QLabel*>(widget(*label));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text(), QStringLiteral("later"));
    EXPECT_EQ(shown->geometry().topLeft(), QPoint(10, 20));
    // Qt keeps a child hidden when it is added to a visible parent until it is shown explicitly,
    // so this fails if the widget is merely created.
    EXPECT_TRUE(shown->isVisible());
    label->SetVisible(false);
    EXPECT_FALSE(shown->isVisible());
}

// ---- texts in code page 932 ------------------------------------------------------------------------

using QtControlsCp932 = QtControls;

// The suite name is an alias of the same fixture class, which gives these tests a gtest suite name
// of their own.
TEST_F(QtControlsCp932, TextsInTheCodePageShowAsTheirCharactersAndInvalidOnesShowAsNothing) {
    auto* valid = Add<TLabel>(10, 10, 100, 20);
    auto* invalid = Add<TLabel>(10, 40, 100, 20);
    valid->SetCaption("\x83\x65\x83\x58\x83\x67"); // テスト
    invalid->SetCaption("ab\x83");                 // a lead byte without its trail byte
    ShowForm();
    EXPECT_EQ(qobject_cast<QLabel*>(widget(*valid))->text(), QStringLiteral("テスト"));
    // One bad byte drops the whole text, the valid "ab" included.
    EXPECT_EQ(qobject_cast<QLabel*>(widget(*invalid))->text(), QString());
}

TEST_F(QtControlsCp932, AnEditBoxRefusesACharacterThatTheCodePageLacksAndSaysWhich) {
    auto* edit = Add<TEdit>(10, 10, 200, 25);
    edit->SetText("abc");
    ShowForm();
    auto* shown = qobject_cast<QLineEdit*>(widget(*edit));
    shown->setFocus();
    // The cursor goes behind "abc" with nothing selected, so a text that is accepted is appended
    // and a refused one has nothing to replace.
    shown->end(false);
    // This has to exist before the first refused text, so that the message boxes it brings up are
    // answered and their texts kept.
    qt_testing::MessageBoxAnswers answers;
    // The character takes two QChar units, a surrogate pair, yet the message must name the one
    // code point U+1F600.
    Type(shown, QString::fromUtf8("😀"));
    EXPECT_EQ(shown->text(), QStringLiteral("abc"));
    EXPECT_EQ(edit->Text(), "abc");
    ASSERT_TRUE(ProcessEventsUntil([&] { return !answers.Texts().empty(); }));
    EXPECT_EQ(answers.Texts().front(),
              QStringLiteral(
                  "このシステムの文字コードで表せない文字（U+1F600）を含むため、入力できませんでした。"));
    // A paste with a valid part: the whole of it is refused, once, naming each missing character once.
    shown->insert(QString::fromUtf8("題😀☃😀"));
    EXPECT_EQ(shown->text(), QStringLiteral("abc"));
    ASSERT_TRUE(ProcessEventsUntil([&] { return answers.Texts().size() >= 2; }));
    // A superfluous third message would come through the event loop, so it gets 50 ms to appear
    // before the count is checked.
    qt_testing::ProcessEventsFor(std::chrono::milliseconds(50));
    ASSERT_EQ(answers.Texts().size(), 2);
    EXPECT_EQ(
        answers.Texts()[1],
        QStringLiteral(
            "このシステムの文字コードで表せない文字（U+1F600, U+2603）を含むため、入力できませんでした。"));
    Type(shown, QStringLiteral("ｱ"));
    EXPECT_EQ(shown->text(), QStringLiteral("abcｱ"));
    // The line edit holds Unicode while the model holds code page bytes: the half-width ｱ is the
    // single byte 0xB1.
    EXPECT_EQ(edit->Text(), "abc\xB1");
}

} // namespace

namespace {

// A control that goes before its form takes its widgets with it, its children's too, and the form
// goes on mirroring the rest.
TEST_F(QtControls, AControlDeletedBeforeItsFormLeavesNoWidgetBehind) {
    auto* panel = Add<TPanel>(10, 10, 100, 100);
    // Its owner is the form but its parent is the panel, so its widget sits inside the panel's.
    auto* inner = Create<TButton>(form);
    inner->SetParent(panel);
    inner->SetBounds(5, 5, 50, 20);
    auto* other = Add<TButton>(150, 10, 60, 25);
    ShowForm();
    auto& backend = dynamic_cast<qt::QtBackend&>(Application->Backend());
    // A QPointer turns null when its widget is destroyed, so the test can tell without touching a
    // dead pointer. No events run between each delete and its check, so the widget must go at once
    // and not by a deferred deletion.
    QPointer<QWidget> innerWidget = backend.WidgetFor(*inner);
    QPointer<QWidget> panelWidget = backend.WidgetFor(*panel);
    ASSERT_TRUE(innerWidget && panelWidget);

    delete inner;
    EXPECT_TRUE(innerWidget.isNull());
    delete panel;
    EXPECT_TRUE(panelWidget.isNull());
    // A change made after both deletions shows that the backend still serves the controls that
    // remain.
    other->SetCaption("still here");
    auto* button = qobject_cast<QAbstractButton*>(backend.WidgetFor(*other));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(backend.WidgetFor(*other)->geometry(), QRect(150, 10, 60, 25));
}

} // namespace
