// The dialogs on the Qt backend, used with the keyboard as a person uses them: the entry dialog
// filled and saved with Tab, typing and Enter; the stay-on-top switch of the general dialog, after
// which the bar keeps its window and its drops; the linked-launch dialog left with Esc.
#include "qt_fixture.h"

#include "Exec.h"
#include "Setini.h"
#include "setexec.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

using namespace vcl;
using qt_testing::ProcessEventsUntil;

namespace {

class QtDialogs : public qt_testing::QtProgramTest {
protected:
    static void Press(Qt::Key key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(QApplication::focusWidget(), &event);
    }
    static void Type(const QString& text) {
        for (const QChar c : text) {
            QKeyEvent event(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(QApplication::focusWidget(), &event);
        }
    }
    bool Shows(const TForm& form) {
        return ProcessEventsUntil([&] { return widget(form) != nullptr && widget(form)->isVisible(); });
    }
    void DropOnBar(const QString& file) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(file)});
        QDragEnterEvent enter({20, 10}, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget(bar()), &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(20, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget(bar()), &drop);
    }
    zarvo::ApplicationState& state() { return zarvo::State(); }
};

TEST_F(QtDialogs, ATitleAndAFileTypedWithTheKeyboardAreSavedByEnter) {
    Start();
    bar().K6->Click();
    TBtnRightDlg& entry = *state().BtnRightDlg;
    ASSERT_TRUE(ProcessEventsUntil([&] { return entry.Active(); }));
    ASSERT_EQ(QApplication::focusWidget(), widget(*entry.OKBtn)); // OK first
    Press(Qt::Key_Tab);
    Press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), widget(*entry.Edit1));
    Type(QStringLiteral("シェル"));
    Press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), widget(*entry.Edit2));
    Type(QStringLiteral("/bin/sh"));
    Press(Qt::Key_Return); // in an edit box: the default button, OK
    ASSERT_TRUE(ProcessEventsUntil([&] { return !widget(entry)->isVisible(); }));
    EXPECT_EQ(Contents(), "[RUN2]\nTitle=シェル\nFile=/bin/sh\n");
    EXPECT_EQ(bar().button2->Hint(), "シェル");
    EXPECT_EQ(zarvo::State().LaunchFiles[2], "/bin/sh");
}

TEST_F(QtDialogs, AfterTheStayOnTopSwitchTheBarKeepsItsWindowAndItsDrops) {
    Start();
    QWidget* window = widget(bar());
    const win16::HWND handle = bar().Handle();
    ASSERT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    bar().K1->Click();
    TBtnRightDlg1& general = *state().BtnRightDlg1;
    ASSERT_TRUE(ProcessEventsUntil([&] { return general.Active(); }));
    static_cast<QAbstractButton*>(widget(*general.CheckBox2))->click();
    EXPECT_FALSE(general.CheckBox2->Checked());
    Press(Qt::Key_Return);
    ASSERT_TRUE(ProcessEventsUntil([&] { return !widget(general)->isVisible(); }));
    EXPECT_EQ(bar().FormStyle(), TFormStyle::fsNormal);
    EXPECT_EQ(widget(bar()), window);
    EXPECT_EQ(bar().Handle(), handle);
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(window->acceptDrops());

    DropOnBar(QStringLiteral("/tmp/after the switch.txt"));
    TBtnBottomDlg& links = *state().BtnBottomDlg;
    ASSERT_TRUE(Shows(links));
    EXPECT_EQ(state().DroppedFile, "/tmp/after the switch.txt");
    EXPECT_EQ(static_cast<QAbstractButton*>(widget(*links.button1))->text(), QStringLiteral("未指定"));
    ASSERT_TRUE(ProcessEventsUntil([&] { return links.Active(); }));
    Press(Qt::Key_Escape); // as 中止
    ASSERT_TRUE(ProcessEventsUntil([&] { return !widget(links)->isVisible(); }));
    EXPECT_TRUE(std::string(Contents()).find("ONTOP=0") != std::string::npos);
}

} // namespace
