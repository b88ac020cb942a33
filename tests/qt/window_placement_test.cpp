// Where a form's window goes when the window manager does not put it where it was asked: shifted
// once (as window managers that place a client by their own frame do), the window is put back;
// a window manager that insists has the last word and the form learns where its window is.
#include "qt_fixture.h"

#include "window_placement.h"

#include <QWindow>

#include <gtest/gtest.h>

using namespace vcl;
using qt_testing::ProcessEventsUntil;

namespace {

class QtWindowPlacement : public qt_testing::QtProgramTest {
protected:
    static TForm* makeForm() {
        auto* form = Create<TForm>(Application);
        form->SetBorderStyle(TFormBorderStyle::bsDialog);
        form->SetBounds(200, 150, 0, 0);
        form->SetClientSize(185, 36);
        return form;
    }

    // The window manager puts the window's client area at `at`.
    bool windowManagerMoves(QPoint at) {
        window.windowHandle()->setPosition(at);
        return ProcessEventsUntil([&] { return window.geometry().topLeft() == at; });
    }
    bool windowAt(QPoint at) {
        return ProcessEventsUntil([&] { return window.geometry().topLeft() == at; });
    }

    TForm* form = makeForm();
    QWidget window{nullptr, Qt::Window};
    // The while after a placement ends when the test says so, never by the clock.
    qt::WindowPlacement placement{window, *form, std::chrono::hours(1)};
};

TEST_F(QtWindowPlacement, AShiftedWindowIsPutBackOnceAndAnInsistingWindowManagerHasTheLastWord) {
    const QPoint asked(200 + FrameLeft, 150 + FrameTop);
    struct Case {
        const char* what;
        QPoint firstShift;  // where the window manager puts the window after the placement
        QPoint secondShift; // and after it was asked once more; asked: it follows
        QPoint windowEnd;
        QPoint formEnd;
    };
    const QPoint byFrame = asked + QPoint(FrameLeft, FrameTop);
    const Case cases[] = {
        {"a window manager that follows", asked, asked, asked, {200, 150}},
        {"one that shifts the window by its frame once", byFrame, asked, asked, {200, 150}},
        {"one that insists", byFrame, byFrame, byFrame, {200 + FrameLeft, 150 + FrameTop}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        form->SetBounds(200, 150, form->Width(), form->Height());
        placement.Place();
        window.show();
        ASSERT_TRUE(windowAt(asked));

        ASSERT_TRUE(windowManagerMoves(c.firstShift));
        placement.Settle();
        ASSERT_TRUE(windowAt(asked)) << "asked once more";
        if (c.secondShift != asked) {
            ASSERT_TRUE(windowManagerMoves(c.secondShift));
        }
        placement.Settle();

        EXPECT_TRUE(windowAt(c.windowEnd));
        EXPECT_EQ(QPoint(form->Left(), form->Top()), c.formEnd);
        window.hide();
    }
}

} // namespace
