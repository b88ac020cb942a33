// The main bar on the Qt backend: where its window and buttons are, its hints, its frame and
// stay-on-top flags, and what the desktop's activation, moves and close requests do to the form.
#include "qt_fixture.h"

#include "Exec.h"
#include "Setini.h"
#include "setexec.h"
#include "sysutils.h"

#include <QApplication>
#include <QHelpEvent>
#include <QMenu>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <vector>

using namespace vcl;
using qt_testing::ProcessEventsUntil;

namespace {

// Where a window is at each of its move events.
class MoveLog : public QObject {
public:
    explicit MoveLog(QWidget& window) : window_(window) { window.installEventFilter(this); }
    std::vector<QPoint> places;

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::Move) places.push_back(window_.geometry().topLeft());
        return false;
    }

private:
    QWidget& window_;
};

class QtMainBar : public qt_testing::QtProgramTest {
protected:
    // The hint the desktop shows when the mouse rests over `control`; empty when none shows.
    QString hintOver(const TControl& control) {
        QToolTip::hideText();
        qt_testing::ProcessEventsUntil([] { return !QToolTip::isVisible(); });
        QWidget* shown = widget(control);
        EXPECT_NE(shown, nullptr);
        if (shown == nullptr) return {};
        const QPoint inside(shown->width() / 2, shown->height() / 2);
        QHelpEvent event(QEvent::ToolTip, inside, shown->mapToGlobal(inside));
        QCoreApplication::sendEvent(shown, &event);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }
};

TEST_F(QtMainBar, TheBarsClientAreaSitsInTheScreenCornerWithTheFiveButtonsAcrossIt) {
    Start();
    QWidget* window = widget(bar());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isWindow());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->geometry(), QRect(bar().Left() + FrameLeft, bar().Top() + FrameTop, 185, 36));
    EXPECT_EQ(window->geometry(), QRect(0, 0, 185, 36));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Zarvo for Win"));
    const TBitBtn* buttons[] = {bar().BitBtn1, bar().button1, bar().button2, bar().button3, bar().button4};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        QWidget* button = widget(*buttons[i]);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->parentWidget(), window);
        EXPECT_EQ(button->geometry(), QRect(37 * i, 0, 37, 37));
        EXPECT_TRUE(button->isVisible());
    }
    // Tab order runs left to right.
    EXPECT_EQ(widget(*bar().BitBtn1)->nextInFocusChain(), widget(*bar().button1));
}

TEST_F(QtMainBar, AFormHoldsNoWindowBeforeItsFirstShowing) {
    zarvo::StartUp();
    EXPECT_EQ(widget(bar()), nullptr);
    EXPECT_EQ(widget(*bar().BitBtn1), nullptr);
    vcl::Application->MainForm()->Show();
    ASSERT_TRUE(ProcessEventsUntil([this] { return bar().SettingsLoaded; }));
    EXPECT_NE(widget(*bar().BitBtn1), nullptr);
    // The dialogs, hidden until the user asks for them, have no widgets at all yet.
    const zarvo::ApplicationState& state = zarvo::State();
    const TForm* dialogs[] = {state.AboutBox, state.BtnBottomDlg, state.BtnRightDlg, state.BtnRightDlg1};
    for (const TForm* dialog : dialogs)
        EXPECT_EQ(widget(*dialog), nullptr) << dialog->Name();
}

TEST_F(QtMainBar, ShowingTheBarActivatesItAndAnotherWindowTakesTheActivationAway) {
    Start();
    EXPECT_TRUE(bar().Active());
    aboutBox().Show();
    ASSERT_TRUE(ProcessEventsUntil([this] { return aboutBox().Active(); }));
    EXPECT_FALSE(bar().Active());
    aboutBox().Hide();
    EXPECT_FALSE(widget(aboutBox())->isVisible());
}

TEST_F(QtMainBar, EachButtonShowsItsHint) {
    Store("[RUN2]\nTitle=Shell\nFile=/bin/sh\n");
    Start();
    struct Case {
        const TControl* control;
        const char* hint;
    };
    const Case cases[] = {
        {bar().BitBtn1, "各種設定"},
        {bar().button1, "ここにﾌｧｲﾙをﾄﾞﾛｯﾌﾟしてください"},
        {bar().button2, "Shell"},
        {bar().button3, "ここにﾌｧｲﾙをﾄﾞﾛｯﾌﾟしてください"},
        {&bar(), "ここにﾌｧｲﾙをﾄﾞﾛｯﾌﾟしてください"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hint);
        EXPECT_EQ(hintOver(*c.control), QString::fromUtf8(c.hint));
    }
}

TEST_F(QtMainBar, HintsShowOverAnInactiveBarAndNotAtAllWhenTheApplicationTurnsThemOff) {
    Start();
    EXPECT_TRUE(widget(bar())->testAttribute(Qt::WA_AlwaysShowToolTips));
    aboutBox().Show();
    ASSERT_TRUE(ProcessEventsUntil([this] { return !bar().Active(); }));
    EXPECT_EQ(hintOver(*bar().BitBtn1), QStringLiteral("各種設定"));
    Application->SetShowHint(false);
    EXPECT_EQ(hintOver(*bar().BitBtn1), QString());
}

TEST_F(QtMainBar, TheFrameGoesWhileTheCaptionWouldBeAboveTheScreenAndComesBackInView) {
    Start();
    QWidget* window = widget(bar());
    EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint); // at the corner, Top -26
    bar().K4Click(nullptr);                                       // Top 0: the caption comes into view
    ASSERT_EQ(bar().Top(), 0);
    EXPECT_TRUE(ProcessEventsUntil([&] { return !(window->windowFlags() & Qt::FramelessWindowHint); }));
    EXPECT_TRUE(window->windowFlags() & Qt::WindowTitleHint);
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMinMaxButtonsHint); // a dialog frame
    EXPECT_TRUE(ProcessEventsUntil([&] { return window->geometry() == QRect(0, 26, 185, 36); }));
    EXPECT_TRUE(window->isVisible());
    bar().K4Click(nullptr); // back above the screen edge
    EXPECT_TRUE(ProcessEventsUntil([&] { return window->windowFlags() & Qt::FramelessWindowHint; }));
    EXPECT_TRUE(ProcessEventsUntil([&] { return window->geometry() == QRect(0, 0, 185, 36); }));
    EXPECT_EQ(widget(bar()), window);
}

// A handler that sets the top and then the left (the title bar command from a stored place) moves the
// shown window once, straight to where it ends, never through the place between.
TEST_F(QtMainBar, TheMovesOfOneHandlerReachTheWindowOnce) {
    Start();
    QWidget* window = widget(bar());
    bar().SetBounds(200, 100, bar().Width(), bar().Height());
    ASSERT_TRUE(ProcessEventsUntil([&] { return window->geometry().topLeft() == QPoint(203, 126); }));
    Settle();
    const MoveLog moves(*window);
    bar().K4Click(nullptr); // Top -26 at Left 200, then Left -3
    EXPECT_EQ(window->geometry().topLeft(), QPoint(203, 126)) << "moved within the handler";
    ASSERT_TRUE(ProcessEventsUntil([&] { return window->geometry().topLeft() == QPoint(0, 0); }));
    Settle();
    EXPECT_EQ(moves.places, std::vector<QPoint>{QPoint(0, 0)});
    EXPECT_EQ(bar().Left(), -3);
    EXPECT_EQ(bar().Top(), -26);
}

TEST_F(QtMainBar, StayOnTopFollowsTheFormStyleAndKeepsTheWindowAndItsHandle) {
    Start();
    QWidget* window = widget(bar());
    const win16::HWND handle = bar().Handle();
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    bar().SetFormStyle(TFormStyle::fsNormal);
    EXPECT_FALSE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(window->windowHandle()->flags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(bar().Handle(), handle);
    EXPECT_EQ(widget(bar()), window);
    EXPECT_TRUE(window->isVisible());
    bar().SetFormStyle(TFormStyle::fsStayOnTop);
    EXPECT_TRUE(window->windowHandle()->flags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(bar().Handle(), handle);
}

TEST_F(QtMainBar, AWindowMovedOnTheDesktopTellsTheFormItsNewFrameCorner) {
    Start();
    bar().K4Click(nullptr); // in view, so it can be dragged
    Settle();
    QWidget* window = widget(bar());
    window->windowHandle()->setPosition(QPoint(200, 150)); // as the window manager reports a drag
    ASSERT_TRUE(ProcessEventsUntil([&] { return bar().Left() == 200 - FrameLeft; }));
    EXPECT_EQ(bar().Top(), 150 - FrameTop);
    EXPECT_EQ(window->geometry().topLeft(), QPoint(200, 150)); // the backend did not move it back
}

TEST_F(QtMainBar, TheMenuOpensRightAlignedAtTheBarAndTheKeyboardChoosesInIt) {
    Start();
    bar().SetBounds(400, 300, bar().Width(), bar().Height());
    QRect menuGeometry;
    QTimer::singleShot(100, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        menuGeometry = menu->geometry();
        for (int i = 0; i < 7; ++i) {
            QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
            QCoreApplication::sendEvent(menu, &down);
        }
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(menu, &enter);
    });
    bar().BitBtn1->Click();
    EXPECT_EQ(menuGeometry.right() + 1, 410);
    EXPECT_EQ(menuGeometry.top(), 340);
    // The seventh item is the version command.
    ASSERT_TRUE(ProcessEventsUntil([this] { return widget(aboutBox()) && widget(aboutBox())->isVisible(); }));
}

TEST_F(QtMainBar, ClosingTheBarEndsTheProgramAndClosingADialogHidesIt) {
    Start();
    aboutBox().Show();
    ASSERT_TRUE(ProcessEventsUntil([this] { return widget(aboutBox())->isVisible(); }));
    widget(aboutBox())->close();
    EXPECT_FALSE(widget(aboutBox())->isVisible());
    EXPECT_FALSE(aboutBox().Visible());
    EXPECT_FALSE(Application->Terminated());
    widget(bar())->close();
    EXPECT_TRUE(Application->Terminated());
    EXPECT_TRUE(widget(bar())->isVisible()); // Qt did not close it: the form decided
}

TEST_F(QtMainBar, TheExitCommandHaltsWithCodeZeroAndNoLoopRunsAfterIt) {
    Start();
    EXPECT_FALSE(desktop->HaltCode().has_value());
    bar().K3Click(nullptr);
    EXPECT_EQ(desktop->HaltCode(), 0);
    EXPECT_TRUE(Application->Terminated());
    EXPECT_TRUE(widget(bar())->isVisible()); // no window heard of it
}

TEST_F(QtMainBar, TheLoopRunsUntilTerminateAndNotAtAllAfterAnEarlyTerminate) {
    zarvo::StartUp();
    bool ranInLoop = false;
    QTimer::singleShot(0, [&] {
        ranInLoop = true;
        Application->Terminate();
    });
    desktop->Run(*Application);
    EXPECT_TRUE(ranInLoop);

    // Terminated before the loop: Run returns without running it.
    bool ranAgain = false;
    QTimer::singleShot(0, [&] {
        ranAgain = true;
        // Only from inside a loop: outside one, exit() would end every later modal loop at once.
        if (QThread::currentThread()->loopLevel() > 0) QCoreApplication::exit(0);
    });
    desktop->Run(*Application);
    EXPECT_FALSE(ranAgain);
    QCoreApplication::processEvents();
}

TEST_F(QtMainBar, PostedMessagesAreDispatchedByTheLoop) {
    Start();
    aboutBox().Show();
    ASSERT_TRUE(ProcessEventsUntil([this] { return widget(aboutBox())->isVisible(); }));
    ASSERT_TRUE(win16::PostMessage(aboutBox().Handle(), win16::WM_CLOSE, 0, 0));
    EXPECT_TRUE(widget(aboutBox())->isVisible()); // not yet: posted, not sent
    EXPECT_TRUE(ProcessEventsUntil([this] { return !widget(aboutBox())->isVisible(); }));
}

} // namespace
