#include "file_manager.h"

#include "file_helpers.h"

#include <algorithm>

#include <QColor>
#include <QImage>
#include <QString>

namespace desktop_testing {

namespace {

// The window's size and view, written where pcmanfm reads them at start.
void writeConfiguration(const std::filesystem::path& configFolder) {
    const std::filesystem::path profile = configFolder / "pcmanfm" / "default";
    std::filesystem::create_directories(profile);
    testing_support::WriteBytes(profile / "pcmanfm.conf", "[ui]\n"
                                                          "win_width=400\n"
                                                          "win_height=300\n"
                                                          "view_mode=icon\n"
                                                          "side_pane_mode=hidden;places\n"
                                                          "show_statusbar=0\n"
                                                          "always_show_tabs=0\n");
}

// Thunar's, in the channel that xfconfd (started by the session bus) reads when Thunar first asks.
void writeThunarConfiguration(const std::filesystem::path& busConfigFolder) {
    const std::filesystem::path channels = busConfigFolder / "xfce4" / "xfconf" / "xfce-perchannel-xml";
    std::filesystem::create_directories(channels);
    testing_support::WriteBytes(
        channels / "thunar.xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<channel name=\"thunar\" version=\"1.0\">\n"
        "  <property name=\"last-side-pane\" type=\"string\" value=\"void\"/>\n"
        "  <property name=\"last-view\" type=\"string\" value=\"ThunarIconView\"/>\n"
        "  <property name=\"last-window-width\" type=\"int\" value=\"400\"/>\n"
        "  <property name=\"last-window-height\" type=\"int\" value=\"300\"/>\n"
        "  <property name=\"last-statusbar-visible\" type=\"bool\" value=\"false\"/>\n"
        "</channel>\n");
}

// The view's background is white; everything above it (menu bar, tool bar: light grey in GTK 3's
// theme, 246, 245, 244) is not.
bool isBackground(const QImage& screen, int x, int y) {
    const QColor c = screen.pixelColor(x, y);
    return c.red() >= 0xfc && c.green() >= 0xfc && c.blue() >= 0xfc;
}

bool rowIsBackground(const QImage& screen, int y, int left, int right) {
    for (int x = left; x < right; ++x)
        if (!isBackground(screen, x, y)) return false;
    return true;
}

// The first item's icon: the first thing drawn at the left of the view, just below its top. A window
// still being painted shows other shapes, and finds none.
std::optional<ScreenPoint> findFirstIcon(const QImage& screen, const qt_testing::WindowGeometry& client) {
    if (screen.isNull()) return std::nullopt;
    // Clear of the scroll bar, and of the screen's edge: a window may be wider than asked.
    const int left = client.x + 4, right = std::min(client.x + client.width, screen.width()) - 30;
    const int bottom = client.y + client.height;
    // The view's top: the first run of blank rows (a single one is a bar's light edge).
    int y = client.y;
    for (int blank = 0; y < bottom && blank < 5; ++y)
        blank = rowIsBackground(screen, y, left, right) ? blank + 1 : 0;
    const int viewTop = y - 5;
    const int itemRight = left + 120;
    while (y < bottom && rowIsBackground(screen, y, left, itemRight))
        ++y;
    const bool belowBars = viewTop - client.y >= 30;
    if (!belowBars || y - viewTop > 30 || y + 24 >= bottom) return std::nullopt;
    int first = itemRight, last = left;
    for (int row = y; row < y + 24; ++row)
        for (int x = left; x < itemRight; ++x)
            if (!isBackground(screen, x, row)) first = std::min(first, x), last = std::max(last, x);
    if (last - first < 16 || last - first > 64) return std::nullopt;
    return ScreenPoint{(first + last) / 2, y + 20};
}

std::string number(int value) {
    return std::to_string(value);
}

} // namespace

FileManager::FileManager(const qt_testing::XSession& session, const std::filesystem::path& folder,
                         const std::filesystem::path& configFolder, std::vector<std::string> environment,
                         FileManagerKind kind)
    : session_(session), kind_(kind),
      // Each names its window after the folder it shows.
      title_(folder.filename().string() + (kind == FileManagerKind::Thunar ? " - Thunar" : "")) {
    if (kind == FileManagerKind::Pcmanfm)
        writeConfiguration(configFolder);
    else
        writeThunarConfiguration(session.BusConfigFolder());
    // No accessibility bus to look for in a bare session.
    environment.push_back("NO_AT_BRIDGE=1");
    process_ = std::make_unique<qt_testing::ChildProcess>(
        std::vector<std::string>{*qt_testing::FindProgram(Program(kind)), folder.string()},
        session.Environment(std::move(environment)));
}

std::optional<qt_testing::WindowGeometry> FileManager::WaitPlaced(ScreenPoint at) {
    window_ = session_.WaitForWindow(title_);
    if (window_.empty()) return std::nullopt;
    session_.Run({"xdotool", "windowmove", "--sync", window_, number(at.x), number(at.y)});
    const bool placed = testing_support::WaitFor([&] {
        client_ = session_.Geometry(window_);
        return client_.x >= at.x && client_.x < at.x + 40 && client_.y >= at.y && client_.y < at.y + 60 &&
               // At least the size asked for: large fonts (a high resolution) widen its tool bar.
               client_.width >= 400 && client_.height >= 300;
    });
    if (!placed) return std::nullopt;
    // The drag starts in the active window, as a hand's does after it has looked there: a press
    // that only activates Thunar's window can be taken for a click rather than a drag's start.
    session_.Run({"xdotool", "windowactivate", "--sync", window_});
    return client_;
}

std::optional<ScreenPoint> FileManager::WaitForFirstIcon(const std::filesystem::path& shot) const {
    // The folder is read after the window shows: look again until the icon is drawn, and at the same
    // place twice running.
    std::optional<ScreenPoint> icon, before;
    testing_support::WaitFor(
        [&] {
            before = icon;
            session_.Run({"import", "-window", "root", shot.string()});
            icon = findFirstIcon(QImage(QString::fromStdString(shot.string())), client_);
            return icon && before && icon->x == before->x && icon->y == before->y;
        },
        std::chrono::seconds(15));
    return icon;
}

bool FileManager::Drag(ScreenPoint from, ScreenPoint to, const std::string& target,
                       std::string* problem) const {
    const auto fail = [&](std::string why) {
        if (problem != nullptr) *problem = std::move(why);
        session_.Run({"xdotool", "mouseup", "1"});
        return false;
    };
    // The targets' answers, heard from before the press.
    qt_testing::Pipe answers;
    qt_testing::ChildProcess watch({ZARVO_XDND_ACCEPT_WATCH}, session_.Environment(), answers.write.Get(),
                                   -1);
    answers.write.Reset();
    if (qt_testing::ReadLine(answers.read.Get(), std::chrono::seconds(10)) != "ready")
        return fail("the watch of the drop targets' answers did not start");

    std::vector<std::string> steps{"xdotool", "mousemove", "--sync", number(from.x), number(from.y), "sleep",
                                   "0.1",     "mousedown", "1",      "sleep",        "0.1"};
    const auto moveTo = [&](int x, int y, const char* pause) {
        for (const std::string& word :
             {std::string("mousemove"), number(x), number(y), std::string("sleep"), std::string(pause)})
            steps.push_back(word);
    };
    // Past GTK's drag threshold (8 pixels) in steps of 2, so that the drag begins near the icon.
    for (int step = 1; step <= 8; ++step)
        moveTo(from.x - 2 * step, from.y - 2 * step, "0.03");
    const ScreenPoint start{from.x - 16, from.y - 16};
    constexpr int travel = 12;
    for (int step = 1; step <= travel; ++step)
        moveTo(start.x + (to.x - start.x) * step / travel, start.y + (to.y - start.y) * step / travel,
               "0.03");
    session_.Run(steps, std::chrono::seconds(20));
    // A wiggle over the target, so that it hears of the pointer more than once, until it has said
    // that it would take the drop: the file manager and the bar take their time on a busy machine.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    for (int wiggle = 0;; ++wiggle) {
        session_.Run({"xdotool", "mousemove", number(to.x + wiggle % 2), number(to.y)});
        if (qt_testing::ReadLine(answers.read.Get(), std::chrono::milliseconds(100)) == "accepted " + target)
            break;
        if (std::chrono::steady_clock::now() >= deadline)
            return fail("window " + target + " did not say that it would take the drop");
    }
    session_.Run({"xdotool", "mouseup", "1"});
    return true;
}

} // namespace desktop_testing
