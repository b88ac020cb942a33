// Files dropped on the bar's window from a file manager or a browser reach the drop-target component
// as the window's WM_DROPFILES, with their full names (the bytes that their addresses encode, in the
// active code page) and the point in the bar's client area. A drag without a local file is refused
// while it hovers; a name that the code page cannot hold refuses the drop with one error box.
#include "qt_fixture.h"

#include "dropped_files.h"
#include "kernel/codepage.h"
#include "modal_answers.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using qt_testing::ProcessEventsUntil;

namespace {

using Names = std::vector<std::string>;

// Addresses as a file manager's text/uri-list carries them, percent-encoded.
QList<QUrl> addresses(std::initializer_list<const char*> encoded) {
    QList<QUrl> urls;
    for (const char* address : encoded)
        urls.push_back(QUrl::fromEncoded(QByteArray(address)));
    return urls;
}

enum class Outcome { Arrives, RefusedWhileHovering, RefusedWithErrorBox };

struct DropCase {
    const char* what;
    QList<QUrl> urls;
    Outcome outcome;
    Names names; // what arrives
};

constexpr const char* UnusableNameError = "このファイル名には使えない文字があります。";

class QtDrop : public qt_testing::QtProgramTest {
protected:
    void SetUp() override {
        QtProgramTest::SetUp();
        Start();
        bar().DragDrop1->OnDrop = [this](vcl::TObject*) {
            Names names;
            for (int i = 0; i < bar().DragDrop1->Files().Count(); ++i)
                names.push_back(bar().DragDrop1->Files()[i]);
            drops.push_back(names);
        };
    }

    struct Drag {
        bool entered = false;
        bool moved = false;
        bool dropped = false;
    };

    // What a file manager's drag hands over, from entering the bar to the drop.
    Drag DropOnBar(const QList<QUrl>& urls, QPoint at) {
        QMimeData data;
        data.setUrls(urls);
        Drag drag;
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget(bar()), &enter);
        drag.entered = enter.isAccepted();
        QDragMoveEvent move(at + QPoint(1, 1), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget(bar()), &move);
        drag.moved = move.isAccepted();
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget(bar()), &drop);
        drag.dropped = drop.isAccepted();
        return drag;
    }

    // Each case is followed by a drop of one good file: messages are read in the order they were
    // posted, so when that drop arrives first, the case posted nothing.
    void Check(const std::vector<DropCase>& cases) {
        const QList<QUrl> marker = {QUrl::fromLocalFile("/tmp/marker")};
        for (const DropCase& c : cases) {
            SCOPED_TRACE(c.what);
            drops.clear();
            qt_testing::MessageBoxAnswers boxes;
            const Drag drag = DropOnBar(c.urls, {50, 10});
            // No modal box runs while the file manager's drag is still on.
            EXPECT_TRUE(boxes.Texts().isEmpty());
            const bool arrives = c.outcome == Outcome::Arrives;
            EXPECT_EQ(drag.entered, c.outcome != Outcome::RefusedWhileHovering);
            EXPECT_EQ(drag.moved, c.outcome != Outcome::RefusedWhileHovering);
            EXPECT_EQ(drag.dropped, arrives);
            if (arrives) {
                ASSERT_TRUE(ProcessEventsUntil([this] { return !drops.empty(); }));
                EXPECT_EQ(drops[0], c.names);
                EXPECT_EQ(bar().DragDrop1->DropPoint(), (win16::POINT{50, 10}));
                continue;
            }
            DropOnBar(marker, {5, 5});
            const qsizetype expectedBoxes = c.outcome == Outcome::RefusedWithErrorBox ? 1 : 0;
            ASSERT_TRUE(
                ProcessEventsUntil([&] { return !drops.empty() && boxes.Texts().size() >= expectedBoxes; }));
            EXPECT_EQ(drops, (std::vector<Names>{{"/tmp/marker"}}));
            QCoreApplication::processEvents(); // whatever was queued with the box
            EXPECT_EQ(boxes.Texts(),
                      expectedBoxes == 0 ? QStringList() : QStringList{QString::fromUtf8(UnusableNameError)});
        }
    }

    std::vector<Names> drops;
};

DropCase thousandFiles() {
    DropCase c{"1000 files", {}, Outcome::Arrives, {}};
    for (int i = 0; i < 1000; ++i) {
        const std::string name = "/tmp/many/file " + std::to_string(i) + ".txt";
        c.urls.push_back(QUrl::fromLocalFile(QString::fromStdString(name)));
        c.names.push_back(name);
    }
    return c;
}

TEST_F(QtDrop, DragsFromFileManagersAndBrowsersGiveTheLocalFilesOnly) {
    EXPECT_TRUE(widget(bar())->acceptDrops());
    Check({
        {"several files, in their order",
         addresses({"file:///home/u/b.txt", "file:///home/u/a.txt", "file:///tmp/c"}),
         Outcome::Arrives,
         {"/home/u/b.txt", "/home/u/a.txt", "/tmp/c"}},
        {"a folder", addresses({"file:///home/u/Documents"}), Outcome::Arrives, {"/home/u/Documents"}},
        {"other schemes among local files",
         addresses({"https://example.org/x.txt", "file:///tmp/a", "trash:///b.txt", "smb://server/share/c",
                    "file://localhost/tmp/d", "file://otherhost/tmp/e"}),
         Outcome::Arrives,
         {"/tmp/a", "/tmp/d"}},
        {"no local file",
         addresses({"https://example.org/x.txt", "trash:///b.txt", "smb://server/share/c"}),
         Outcome::RefusedWhileHovering,
         {}},
        {"a file of another host", addresses({"file://otherhost/x"}), Outcome::RefusedWhileHovering, {}},
        {"a Japanese name with a space",
         addresses({"file:///home/u/%E3%83%A1%E3%83%A2%20%E5%B8%B3.txt"}),
         Outcome::Arrives,
         {"/home/u/メモ 帳.txt"}},
        {"percent, hash and question mark in a name",
         addresses({"file:///tmp/100%25%20a%23b%3Fc.txt"}),
         Outcome::Arrives,
         {"/tmp/100% a#b?c.txt"}},
        {"a name that is not UTF-8 among good ones",
         addresses({"file:///tmp/good.txt", "file:///tmp/bad%FF%FE.txt"}),
         Outcome::RefusedWithErrorBox,
         {}},
        thousandFiles(),
    });
}

TEST_F(QtDrop, OnlyWhileTheSwitchIsOnAndAfterTheStayOnTopSwitch) {
    bar().DragDrop1->SetEnabled(false);
    EXPECT_FALSE(widget(bar())->acceptDrops());
    bar().DragDrop1->SetEnabled(true);
    EXPECT_TRUE(widget(bar())->acceptDrops());
    // The stay-on-top switch keeps the window, and with it the registration.
    bar().SetFormStyle(vcl::TFormStyle::fsNormal);
    EXPECT_TRUE(widget(bar())->acceptDrops());
    Check(
        {{"after the switch", {QUrl::fromLocalFile("/etc/hostname")}, Outcome::Arrives, {"/etc/hostname"}}});
}

using QtDropCp932 = QtDrop;

TEST_F(QtDropCp932, NamesArriveInShiftJisAndANameOutsideTheCodePageIsRefused) {
    ASSERT_EQ(win16::ActiveCodePage(), win16::CodePage::ShiftJis);
    ASSERT_FALSE(win16::FromUtf8("é")); // so the last cases are outside the code page indeed
    Check({
        {"a Japanese name with a space",
         addresses({"file:///tmp/%E3%83%A1%E3%83%A2%201.txt"}),
         Outcome::Arrives,
         {"/tmp/\x83\x81\x83\x82 1.txt"}},
        {"a name with a character that code page 932 lacks",
         addresses({"file:///tmp/caf%C3%A9.txt"}),
         Outcome::RefusedWithErrorBox,
         {}},
        {"an emoji after a good name",
         addresses({"file:///tmp/%E3%83%A1%E3%83%A2", "file:///tmp/%F0%9F%98%80.txt"}),
         Outcome::RefusedWithErrorBox,
         {}},
        {"a name that is not UTF-8",
         addresses({"file:///tmp/bad%FF%FE.txt"}),
         Outcome::RefusedWithErrorBox,
         {}},
    });
}

// The address itself, apart from any window.
TEST(DroppedFileAddress, IsTheFileSystemsBytesOfALocalFileOnly) {
    struct Case {
        const char* address;
        std::optional<std::string> bytes;
    };
    const Case cases[] = {
        {"file:///tmp/a%20b", "/tmp/a b"},
        {"FILE://LocalHost/tmp/a", "/tmp/a"},
        {"file:///tmp/bad%FF%FE", "/tmp/bad\xFF\xFE"},
        {"file:///tmp/dir/", "/tmp/dir/"},
        {"file:///tmp/a?query#fragment", "/tmp/a"},
        {"file://otherhost/tmp/a", std::nullopt},
        {"file:relative", std::nullopt},
        {"file:", std::nullopt},
        {"file:///tmp/nul%00byte", std::nullopt},
        {"http://localhost/tmp/a", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(vcl::qt::LocalFileBytes(QUrl::fromEncoded(QByteArray(c.address))), c.bytes);
    }
}

} // namespace
