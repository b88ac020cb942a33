// Files dropped on the bar's window from a file manager reach the drop-target component as the
// window's WM_DROPFILES, with their full names and the point in the bar's client area.
#include "qt_fixture.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

using qt_testing::ProcessEventsUntil;

namespace {

class QtDrop : public qt_testing::QtProgramTest {
protected:
    void SetUp() override {
        QtProgramTest::SetUp();
        Start();
        bar().DragDrop1->OnDrop = [this](vcl::TObject*) {
            std::vector<std::string> names;
            for (int i = 0; i < bar().DragDrop1->Files().Count(); ++i)
                names.push_back(bar().DragDrop1->Files()[i]);
            drops.push_back(names);
        };
    }

    // What a file manager's drag hands over: a list of file URLs.
    void DropOnBar(const QList<QUrl>& urls, QPoint at) {
        QMimeData data;
        data.setUrls(urls);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget(bar()), &enter);
        entered = enter.isAccepted();
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget(bar()), &drop);
    }

    std::vector<std::vector<std::string>> drops;
    bool entered = false;
};

TEST_F(QtDrop, DroppedFilesArriveWithTheirNamesAndThePoint) {
    EXPECT_TRUE(widget(bar())->acceptDrops());
    DropOnBar({QUrl::fromLocalFile("/home/u/メモ.txt"), QUrl::fromLocalFile("/tmp/My Files/b c.TXT")},
              {50, 10});
    EXPECT_TRUE(entered);
    ASSERT_TRUE(ProcessEventsUntil([this] { return !drops.empty(); }));
    EXPECT_EQ(drops[0], (std::vector<std::string>{"/home/u/メモ.txt", "/tmp/My Files/b c.TXT"}));
    EXPECT_EQ(bar().DragDrop1->DropPoint(), (win16::POINT{50, 10}));
}

TEST_F(QtDrop, OnlyLocalFilesCountAndTheSwitchTurnsDropsOff) {
    DropOnBar({QUrl("https://example.org/x.txt")}, {5, 5});
    EXPECT_FALSE(entered);
    bar().DragDrop1->SetEnabled(false);
    EXPECT_FALSE(widget(bar())->acceptDrops());
    bar().DragDrop1->SetEnabled(true);
    EXPECT_TRUE(widget(bar())->acceptDrops());
    // The stay-on-top switch keeps the window, and with it the registration.
    bar().SetFormStyle(vcl::TFormStyle::fsNormal);
    EXPECT_TRUE(widget(bar())->acceptDrops());
    DropOnBar({QUrl::fromLocalFile("/etc/hostname")}, {100, 20});
    ASSERT_TRUE(ProcessEventsUntil([this] { return !drops.empty(); }));
    EXPECT_EQ(drops[0], (std::vector<std::string>{"/etc/hostname"}));
}

} // namespace
