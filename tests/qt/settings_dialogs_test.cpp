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
#include <QMouseEvent>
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

    // A click of the left button at `at` of a control's widget, press and release.
    void ClickIn(const TControl& control, QPoint at) {
        QWidget* target = widget(control);
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(target->size(), QSize(control.Width(), control.Height()));
        const QPointF local(at), global(target->mapToGlobal(at));
        QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(target, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(target, &release);
    }
    // The far corner of a control's box, the last pixel right and down.
    static QPoint FarCorner(const TControl& control) { return {control.Width() - 1, control.Height() - 1}; }
};

TEST_F(QtDialogs, EveryKindOfControlTakesAClickAnywhereInItsBox) {
    Start();
    bar().K1->Click();
    TBtnRightDlg1& general = *state().BtnRightDlg1;
    ASSERT_TRUE(ProcessEventsUntil([&] { return general.Active(); }));
    // Right of their texts, which end well before their boxes do.
    for (TCheckBox* box : {general.CheckBox1, general.CheckBox2}) {
        SCOPED_TRACE(box->Name());
        const bool before = box->Checked();
        ClickIn(*box, FarCorner(*box));
        EXPECT_NE(box->Checked(), before);
        ClickIn(*box, {box->Width() - 1, 0});
        EXPECT_EQ(box->Checked(), before);
    }
    ClickIn(*general.CancelBtn, FarCorner(*general.CancelBtn)); // a glyph button
    ASSERT_TRUE(ProcessEventsUntil([&] { return !widget(general)->isVisible(); }));

    bar().K6->Click();
    TBtnRightDlg& entry = *state().BtnRightDlg;
    ASSERT_TRUE(ProcessEventsUntil([&] { return entry.Active(); }));
    entry.Edit1->SetText("x");
    ClickIn(*entry.Button2, {0, 0}); // a push button, クリア, at its first pixel
    EXPECT_EQ(entry.Edit1->Text(), "");
    entry.Edit1->SetText("x");
    ClickIn(*entry.Button2, FarCorner(*entry.Button2));
    EXPECT_EQ(entry.Edit1->Text(), "");
}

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
