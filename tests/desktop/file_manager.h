// A file manager (pcmanfm or Thunar) showing one folder in a window moved to a known place, with a
// fresh configuration of its own: icon view and no side pane, so the folder's first file sits at the
// top left of the view. Stopped with the object.
#pragma once

#include "child_process.h"
#include "x_session.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace desktop_testing {

struct ScreenPoint {
    int x = 0, y = 0;
};

enum class FileManagerKind { Pcmanfm, Thunar };

class FileManager {
public:
    // `configFolder` is the session user's XDG_CONFIG_HOME, `environment` the user's environment.
    FileManager(const qt_testing::XSession& session, const std::filesystem::path& folder,
                const std::filesystem::path& configFolder, std::vector<std::string> environment,
                FileManagerKind kind = FileManagerKind::Pcmanfm);
    static const char* Program(FileManagerKind kind) {
        return kind == FileManagerKind::Pcmanfm ? "pcmanfm" : "thunar";
    }

    // Waits until the window shows the folder at its place; the window's client area.
    std::optional<qt_testing::WindowGeometry> WaitPlaced(ScreenPoint at);

    // The middle of the first file's icon on the screen, once it is drawn; `shot` is a scratch file.
    std::optional<ScreenPoint> WaitForFirstIcon(const std::filesystem::path& shot) const;

    // Drags with the left button from `from` to `to` as a hand does: presses, moves past the drag
    // threshold in small steps, travels, wiggles over the target and releases once the target has
    // told the file manager that it would take the drop (else the file manager cancels the drag):
    // `target`, the window there (as xdotool names windows). False, with the reason in `problem`,
    // when it did not say so.
    bool Drag(ScreenPoint from, ScreenPoint to, const std::string& target,
              std::string* problem = nullptr) const;

private:
    const qt_testing::XSession& session_;
    FileManagerKind kind_;
    std::string title_;
    std::string window_;
    qt_testing::WindowGeometry client_;
    std::unique_ptr<qt_testing::ChildProcess> process_;
};

} // namespace desktop_testing
