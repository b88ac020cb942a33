// The version dialog on the Qt backend: its place on the screen, the panel, the stretched icon,
// the labels' fonts and the OK button with the style's OK picture.
#include "desktop_colours.h"
#include "fonts.h"
#include "qt_fixture.h"

#include <QApplication>
#include <QFontInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>

#include <gtest/gtest.h>

using namespace vcl;
using qt_testing::ProcessEventsUntil;

namespace {

// Each test starts the program anew through the base fixture and opens the dialog with ShowDialog,
// then compares the live Qt widgets with fixed pixel values or with the vcl controls behind them.
class QtVersionDialog : public qt_testing::QtProgramTest {
protected:
    // Waits until the form is active, not merely visible, because tests read the focus widget
    // straight afterwards. Start has to come first: it runs the start-up and waits for the
    // settings. A failed ASSERT in here ends only this helper, and the calling test goes on.
    void ShowDialog() {
        Start();
        bar().K2Click(nullptr);
        ASSERT_TRUE(ProcessEventsUntil([this] { return aboutBox().Active(); }));
        ASSERT_TRUE(widget(aboutBox())->isVisible());
    }
};

TEST_F(QtVersionDialog, IsCentredOnTheScreenByItsClientAreaWithAFixedDialogFrame) {
    ShowDialog();
    QWidget* window = widget(aboutBox());
    const QRect screen = window->screen()->geometry();
    // Centring counts the frame in, while QWidget::geometry() leaves it out, so the frame's left
    // and top are added back below. With frames of 3 on an 800 wide screen, left is (800 - 257) /
    // 2 = 271 and the client area starts at 274.
    const int left = (screen.width() - (251 + FrameLeft + FrameRight)) / 2;
    const int top = (screen.height() - (257 + FrameTop + FrameBottom)) / 2;
    EXPECT_EQ(window->geometry(), QRect(left + FrameLeft, top + FrameTop, 251, 257));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("バージョン情報"));
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMinMaxButtonsHint);
    EXPECT_FALSE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(QApplication::focusWidget(), widget(*aboutBox().OKButton));
}

TEST_F(QtVersionDialog, TheLabelsShowTheirTextInTheirOwnFonts) {
    ShowDialog();
    struct Case {
        const TLabel* label;
        const char* text;
        const char* family;
        int pixels;
    };
    // A null text marks the label that sizes itself: its text and its box are not compared here,
    // only its parent, alignment, font and colour.
    const Case cases[] = {
        {aboutBox().ProductName, "Zarvo for Win32", "Liberation Serif", 23},
        {aboutBox().Version, "Version 0.4", "Liberation Serif", 19},
        {aboutBox().Label2, "（試作４号）", "IPAPGothic", 13},
        {aboutBox().Copyright, nullptr, "IPAPGothic", 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label->Name());
        auto* label = qobject_cast<QLabel*>(widget(*c.label));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->parentWidget(), widget(*aboutBox().Panel1));
        if (c.text != nullptr) {
            EXPECT_EQ(label->text(), QString::fromUtf8(c.text));
            EXPECT_EQ(label->geometry(), QRect(c.label->Left(), c.label->Top(), c.label->Width(), 20));
        }
        EXPECT_EQ(label->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        EXPECT_EQ(label->font().pixelSize(), c.pixels);
        EXPECT_TRUE(label->font().bold());
        EXPECT_TRUE(label->font().italic());
        // font() gives back the family that was asked for, even when it is not installed;
        // QFontInfo reports the one Qt matched, so a substituted font fails here.
        EXPECT_EQ(QFontInfo(label->font()).family(), QString::fromUtf8(c.family)); // the font is really there
        EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::black));
    }
}

TEST_F(QtVersionDialog, TheAutoSizedLabelTakesTheSizeOfItsText) {
    ShowDialog();
    auto* label = qobject_cast<QLabel*>(widget(*aboutBox().Copyright));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->geometry().topLeft(), QPoint(8, 147));
    EXPECT_EQ(label->size(), label->sizeHint());
    EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()));
    // The control keeps the width it was given while its widget shrinks to the text, so the two
    // widths differ on purpose.
    EXPECT_LT(label->width(), aboutBox().Copyright->Width()); // narrower than the box it was given
    EXPECT_FALSE(widget(*aboutBox().Label1)->isVisible());
}

TEST_F(QtVersionDialog, ThePanelShowsItsBevelsAndTheIconFillsItsStretchedImage) {
    ShowDialog();
    QWidget* panel = widget(*aboutBox().Panel1);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->geometry(), QRect(16, 8, 217, 209));
    // The panel is 217 wide, so its columns run from 0 to 216. Row 50 crosses the left and right
    // bevels well away from the corners, where the light and dark edges meet.
    const QImage bevels = panel->grab().toImage();
    // Outer bevel lowered (dark top-left, light bottom-right), inner raised just inside it.
    EXPECT_EQ(bevels.pixelColor(0, 50), QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(bevels.pixelColor(216, 50), QColor(Qt::white));
    EXPECT_EQ(bevels.pixelColor(1, 50), QColor(Qt::white));
    EXPECT_EQ(bevels.pixelColor(215, 50), QColor(0x80, 0x80, 0x80));

    QWidget* icon = widget(*aboutBox().ProgramIcon);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->parentWidget(), panel);
    EXPECT_EQ(icon->geometry(), QRect(83, 15, 46, 46));
    const QImage shown = icon->grab().toImage();
    const TBitmap& picture = aboutBox().ProgramIcon->Picture();
    // The sample points and the divisor 31 below hold only for a picture 32 pixels wide.
    ASSERT_EQ(picture.Width(), 32);
    // Stretched: the picture's corners land in the image's corners, its middle in the middle.
    for (const auto& [x, y] : {std::pair{0, 0}, {31, 31}, {16, 16}, {8, 24}}) {
        SCOPED_TRACE(testing::Message() << x << "," << y);
        // A picture's pixel may be a system colour such as clBtnFace, which gets its real value
        // only from a palette, so the icon's own is used.
        const QColor expected = vcl::qt::ToQColor(picture.Pixel(x, y), icon->palette());
        // Maps 0..31 of the picture onto 0..45 of the widget: 31 goes to 45, 16 to 720 / 31 = 23,
        // and 8 to 11. The tolerance of 60 per channel leaves room for neighbouring pixels blended
        // by the scaling.
        const QColor actual = shown.pixelColor(x * 45 / 31, y * 45 / 31);
        EXPECT_NEAR(actual.red(), expected.red(), 60);
        EXPECT_NEAR(actual.green(), expected.green(), 60);
        EXPECT_NEAR(actual.blue(), expected.blue(), 60);
    }
}

TEST_F(QtVersionDialog, TheOKButtonShowsTheStandardOKPictureNearItsLeftEdgeAndItsEnterHidesTheDialog) {
    ShowDialog();
    QWidget* ok = widget(*aboutBox().OKButton);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->geometry(), QRect(74, 222, 103, 27));
    EXPECT_EQ(ok->parentWidget(), widget(aboutBox()));

    // The picture sits in columns 2 to 17; compared with the same button without its picture.
    const QImage withPicture = ok->grab().toImage();
    // The button keeps this kind for the rest of the test, so the Enter further down is pressed on
    // it without its picture.
    aboutBox().OKButton->SetKind(TBitBtnKind::bkCustom);
    const QImage withoutPicture = ok->grab().toImage();
    int differing = 0;
    int outside = 0;
    // Covers the button's full height but only its first 40 of 103 columns; a change further right
    // is not counted.
    for (int y = 0; y < 27; ++y)
        for (int x = 0; x < 40; ++x)
            if (withPicture.pixel(x, y) != withoutPicture.pixel(x, y))
                (x >= 2 && x < 18 ? differing : outside)++;
    EXPECT_GT(differing, 30);
    EXPECT_EQ(outside, 0);

    ASSERT_EQ(QApplication::focusWidget(), ok);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // sendEvent delivers the key before it returns, so the dialog's state can be checked at once,
    // without running the event loop.
    QCoreApplication::sendEvent(ok, &enter);
    EXPECT_FALSE(widget(aboutBox())->isVisible());
    EXPECT_FALSE(aboutBox().Visible());
}

TEST_F(QtVersionDialog, EscClosesItAsItClosesEveryOtherDialogAndTheNextShowingBringsItBack) {
    ShowDialog();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(QApplication::focusWidget(), &escape);
    EXPECT_FALSE(widget(aboutBox())->isVisible());
    EXPECT_FALSE(aboutBox().Visible());
    EXPECT_TRUE(widget(bar())->isVisible()); // the bar has no cancel button: Esc never closes it

    // Opens the dialog directly instead of through ShowDialog, which would run the program's
    // start-up a second time.
    bar().K2Click(nullptr);
    EXPECT_TRUE(ProcessEventsUntil([this] { return widget(aboutBox())->isVisible(); }));

    // Esc on the bar itself does nothing.
    QKeyEvent again(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(widget(bar()), &again);
    EXPECT_TRUE(widget(bar())->isVisible());
    EXPECT_TRUE(bar().Visible());
}

// The icon's transparent parts are the face of the dialog it sits on, and the black labels read on
// it, in the greys as under a dark desktop, also when the desktop changes while the dialog shows.
TEST_F(QtVersionDialog, TheIconsFaceAndTheBlackLabelsFollowADarkPalette) {
    ShowDialog();
    QWidget* icon = widget(*aboutBox().ProgramIcon);
    const TBitmap& picture = aboutBox().ProgramIcon->Picture();
    // The face check below reads this same corner, which tells something only while the picture
    // has no colour of its own there.
    ASSERT_EQ(picture.Pixel(0, 0), clBtnFace); // the icon leaves its corner to the face
    auto* label = qobject_cast<QLabel*>(widget(*aboutBox().ProductName));
    ASSERT_NE(label, nullptr);
    const QPalette before = QApplication::palette();
    struct Case {
        const char* name;
        QPalette palette;
        QColor face;
        QColor text;
    };
    const QPalette dark = vcl::qt::DarkGreys();
    // The greys come twice so that the change is tried in both directions: into the dark palette
    // and back out of it.
    const Case cases[] = {
        {"greys", vcl::qt::WindowsGreys(), QColor(0xC0, 0xC0, 0xC0), QColor(Qt::black)},
        {"dark", dark, dark.color(QPalette::Window), dark.color(QPalette::WindowText)},
        {"greys again", vcl::qt::WindowsGreys(), QColor(0xC0, 0xC0, 0xC0), QColor(Qt::black)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The palette belongs to the one QApplication that all tests share. The loop uses only
        // EXPECT, which does not leave the test, so the old palette is put back even after a
        // failure.
        QApplication::setPalette(c.palette);
        QApplication::processEvents();
        EXPECT_EQ(icon->grab().toImage().pixelColor(0, 0), c.face);
        EXPECT_EQ(label->palette().color(QPalette::WindowText), c.text);
        const QImage text = label->grab().toImage();
        bool textShown = false;
        // One pixel of exactly the text colour is enough, since smoothed edges of letters may have
        // shades in between; both loops stop at the first match.
        for (int y = 0; y < text.height() && !textShown; ++y)
            for (int x = 0; x < text.width() && !textShown; ++x)
                textShown = text.pixelColor(x, y) == c.text;
        EXPECT_TRUE(textShown);
    }
    QApplication::setPalette(before);
}

} // namespace
