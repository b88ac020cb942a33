// The time from a drop on the real bar to the linked-launch dialog being visible, on the running X
// server (start it under Xvfb with openbox: bench/drop_to_dialog.sh).
//
//   drop_figures [DROPS]
//
// Each drop is posted as the Qt backend posts a drop from a file manager: a drop handle and
// WM_DROPFILES to the bar's window. The dialog counts as shown when its window's VisibilityNotify
// (not fully obscured) arrives on an X connection of this program's own, read by a thread of its
// own, so the figure includes the window manager's part; the MapNotify before it is reported too.
// The dialog is hidden between drops by its 中止 button. Its first showing, which makes its native
// window, is reported apart (seen by asking the server until the window is viewable).
//
// Prints: drop_to_dialog_ms median=... min=... max=... n=...
//         drop_to_dialog_mapped_ms median=... min=... max=... n=...
//         first_drop_to_dialog_ms=...
#include "drop_sequence.h"
#include "map_watcher.h"

#include "ZARVOWIN.h"
#include "forms.h"
#include "qt_backend.h"
#include "settings.h"
#include "win16.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

// Links for the dropped file's extension, so that the drop reads what a real one reads.
std::filesystem::path prepareFiles() {
    const std::filesystem::path settings = zarvo::SettingsFile();
    std::ofstream(settings)
        << "[.txt]\nTitle1=Viewer\nFile1=/usr/bin/true\nTitle2=Editor\nFile2=/usr/bin/true\n";
    const std::filesystem::path dropped = settings.parent_path() / "メモ 1.txt";
    std::ofstream(dropped) << "memo\n";
    return dropped;
}

} // namespace

int main(int argc, char** argv) {
    // Named before anything asks the platform for its folders (the settings file below).
    win16::SetApplicationName("zarvo");
    const int drops = argc > 1 ? std::atoi(argv[1]) : 30;
    if (drops < 1) {
        std::fprintf(stderr, "usage: %s [DROPS]\n", argv[0]);
        return 2;
    }
    MapWatcher watcher;
    if (!watcher.Connect()) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    auto backend = std::make_unique<vcl::qt::QtBackend>(argc, argv);
    vcl::qt::QtBackend& desktop = *backend;
    vcl::TApplication application(std::move(backend));
    const std::filesystem::path dropped = prepareFiles();

    zarvo::StartUp();
    DropSequence sequence(desktop, watcher, dropped.string(), drops);
    sequence.Begin();
    vcl::Application->Run();
    return sequence.Report() ? 0 : 1;
}
