// What Qt's accessibility tells a screen reader of the forms on the Qt backend: the bar is a frame
// and the other forms are dialogs; every edit box is named by the label beside or above it and is
// labelled by it; a menu that the bar has open is among the bar's children, with its items. And the
// program's own icon is every window's icon.
#include "file_helpers.h"
#include "qt_fixture.h"

#include "Setini.h"
#include "setexec.h"
#include "shell/icons.h"

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vcl;
using qt_testing::ProcessEventsUntil;

namespace {

class QtScreenReader : public qt_testing::QtProgramTest {
protected:
    QAccessibleInterface* accessible(const TControl& control) const {
        QWidget* shown = widget(control);
        return shown == nullptr ? nullptr : QAccessible::queryAccessibleInterface(shown);
    }
    bool Shows(const TForm& form) {
        return ProcessEventsUntil([&] { return widget(form) != nullptr && widget(form)->isVisible(); });
    }
};

TEST_F(QtScreenReader, TheBarIsAFrameAndEveryOtherFormADialogByItsCaption) {
    Start();
    bar().K2Click(nullptr);
    bar().K1Click(nullptr);
    bar().k5Click(nullptr);
    const zarvo::ApplicationState& state = zarvo::State();
    ASSERT_TRUE(Shows(aboutBox()) && Shows(*state.BtnRightDlg1) && Shows(*state.BtnRightDlg));
    struct Case {
        const TForm* form;
        QAccessible::Role role;
        const char* name;
    };
    const Case cases[] = {
        {&bar(), QAccessible::Window, "Zarvo for Win"},
        {&aboutBox(), QAccessible::Dialog, "バージョン情報"},
        {state.BtnRightDlg1, QAccessible::Dialog, "ダイアログ"},
        {state.BtnRightDlg, QAccessible::Dialog, "ﾗﾝﾁｬｰﾎﾞﾀﾝ1設定"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QAccessibleInterface* window = accessible(*c.form);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->role(), c.role);
        EXPECT_EQ(window->text(QAccessible::Name), QString::fromUtf8(c.name));
    }
}

TEST_F(QtScreenReader, EveryEditBoxIsNamedAndLabelledByItsLabel) {
    Start();
    bar().K1Click(nullptr);
    bar().k5Click(nullptr);
    const zarvo::ApplicationState& state = zarvo::State();
    ASSERT_TRUE(Shows(*state.BtnRightDlg1) && Shows(*state.BtnRightDlg));
    struct Case {
        const TEdit* edit;
        const TLabel* label;
        const char* name; // the label's text without the colon and spaces that end it
    };
    const Case cases[] = {
        {state.BtnRightDlg->Edit1, state.BtnRightDlg->Label1, "タイトル"},
        {state.BtnRightDlg->Edit2, state.BtnRightDlg->Label2, "起動ﾌｧｲﾙ名"},
        {state.BtnRightDlg1->Edit1, state.BtnRightDlg1->Label1, "標準連動エデイタファイル名"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QAccessibleInterface* box = accessible(*c.edit);
        QAccessibleInterface* label = accessible(*c.label);
        ASSERT_NE(box, nullptr);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(box->role(), QAccessible::EditableText);
        EXPECT_EQ(box->text(QAccessible::Name), QString::fromUtf8(c.name));
        const auto labelledBy = box->relations(QAccessible::Label);
        ASSERT_EQ(labelledBy.size(), 1);
        EXPECT_EQ(labelledBy.front().first->object(), label->object());
    }
    // The name stays the label's when the box's text changes, and follows the label's text.
    state.BtnRightDlg->Edit1->SetText("Mail");
    EXPECT_EQ(accessible(*state.BtnRightDlg->Edit1)->text(QAccessible::Name), QStringLiteral("タイトル"));
    state.BtnRightDlg->Label2->SetCaption("Program:");
    EXPECT_EQ(accessible(*state.BtnRightDlg->Edit2)->text(QAccessible::Name), QStringLiteral("Program"));
}

// (That the menu takes the screen reader's focus when it opens needs a bridge to a screen reader,
// which the offscreen platform has not: the desktop test hears it.)
TEST_F(QtScreenReader, TheOpenMenuIsAChildOfTheBarWithItsItems) {
    Start();
    std::vector<std::string> items;
    int menuIndex = -1;
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(
            ProcessEventsUntil([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }));
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QAccessibleInterface* barWindow = accessible(bar());
        QAccessibleInterface* last = barWindow->child(barWindow->childCount() - 1);
        ASSERT_NE(last, nullptr);
        ASSERT_EQ(last->object(), menu);
        menuIndex = barWindow->indexOfChild(last);
        EXPECT_EQ(last->role(), QAccessible::PopupMenu);
        for (int i = 0; i < last->childCount(); ++i) {
            EXPECT_EQ(last->child(i)->role(), QAccessible::MenuItem);
            items.push_back(last->child(i)->text(QAccessible::Name).toStdString());
        }
        menu->close();
    });
    bar().BitBtn1Click(nullptr);

    EXPECT_EQ(items,
              (std::vector<std::string>{"設定", "タイトルバー", "ランチャ－１設定", "ランチャ－２設定",
                                        "ランチャ－３設定", "ランチャ－４設定", "バージョン表示", "終了"}));
    EXPECT_EQ(menuIndex, 5); // after the five buttons
    // Closed, it is no child of the bar any more.
    EXPECT_EQ(accessible(bar())->childCount(), 5);
    EXPECT_EQ(accessible(bar())->child(5), nullptr);
}

TEST_F(QtScreenReader, EveryWindowShowsTheProgramsOwnIcon) {
    Start();
    bar().K2Click(nullptr);
    ASSERT_TRUE(Shows(aboutBox()));
    const win16::HICON handle =
        win16::ExtractIcon(win16::GetModuleHandle(nullptr), TApplication::ExeName().c_str(), 0);
    const win16::IconImage* programIcon = win16::GetIconImage(handle);
    ASSERT_NE(programIcon, nullptr) << "the test program carries no icon of its own";
    for (QWidget* window : {widget(bar()), widget(aboutBox())}) {
        const QImage shown =
            window->windowIcon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(shown.size(), QSize(programIcon->width, programIcon->height));
        int differing = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                const std::uint32_t expected =
                    programIcon->pixels[static_cast<std::size_t>(y * shown.width() + x)];
                const QRgb actual = shown.pixel(x, y);
                if (qAlpha(actual) != static_cast<int>(expected >> 24) ||
                    (qAlpha(actual) != 0 && (actual & 0xFFFFFF) != (expected & 0xFFFFFF)))
                    ++differing;
            }
        EXPECT_EQ(differing, 0);
    }
    win16::DestroyIcon(handle);
}

// A launcher is heard by the hint it shows: a desktop entry titled by its file's name by the entry's
// Name, once the shell has read it off the GUI thread; a title of its own as it is.
TEST_F(QtScreenReader, ADesktopEntryLauncherIsHeardByTheNameItsHintShows) {
    testing_support::TempDir folder;
    const std::string entry = (folder.path() / "slowapp.desktop").string();
    testing_support::WriteBytes(entry, "[Desktop Entry]\nType=Application\nName=Slow App\nExec=true\n");
    const std::string plain = (folder.path() / "notes.txt").string();
    testing_support::WriteBytes(plain, "x");
    Store("[RUN1]\nTitle=slowapp.desktop\nFile=" + entry + "\n[RUN2]\nTitle=My title\nFile=" + entry +
          "\n[RUN3]\nTitle=notes.txt\nFile=" + plain + "\n");
    Start();
    auto name = [&](const TControl& button) {
        QAccessibleInterface* heard = accessible(button);
        return heard == nullptr ? QString() : heard->text(QAccessible::Name);
    };
    EXPECT_TRUE(ProcessEventsUntil([&] { return name(*bar().button1) == QStringLiteral("Slow App"); }))
        << name(*bar().button1).toStdString();
    EXPECT_EQ(name(*bar().button2), QStringLiteral("My title"));
    EXPECT_EQ(name(*bar().button3), QStringLiteral("notes.txt"));
    EXPECT_EQ(bar().button1->Hint(), "slowapp.desktop"); // the title itself stays
}

} // namespace
