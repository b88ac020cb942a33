// Files dropped on the real bar from a folder someone else fills (a download's): the editor
// NOTEPAD.EXE and a link to a bare name start the programs on PATH, never the ones of those names
// lying beside the file; and a desktop entry whose Exec puts the file inside a quoted script is
// refused the file, whatever the name holds, naming the entry and the rule in a message box, as a
// screen reader hears it, and in the journal. Drops are real XDND drops.
#include "accessibility_bus.h"
#include "desktop_fixture.h"

#include <gtest/gtest.h>

namespace desktop_testing {
namespace {

class PlantedDrop : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (const std::optional<std::string> missing = AccessibilityBus::Missing(*session_))
            GTEST_SKIP() << *missing;
        bus_ = std::make_unique<AccessibilityBus>(*session_, *bar_);
    }
    void TearDown() override {
        DesktopTest::TearDown();
        bus_.reset();
    }

    std::vector<std::string> BarEnvironment() const override {
        return {"PATH=" + (Root() / "bin").string() + ":/usr/local/bin:/usr/bin:/bin",
                "QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1"};
    }

    // A file's address as a file manager writes it: every byte but the unreserved ones escaped.
    static std::string Address(const std::filesystem::path& file) {
        static constexpr char digits[] = "0123456789ABCDEF";
        std::string address = "file://";
        for (const char c : file.string()) {
            const auto byte = static_cast<unsigned char>(c);
            if (std::isalnum(byte) || std::string_view("/-._~").find(c) != std::string_view::npos) {
                address += c;
            } else {
                address += '%';
                address += digits[byte >> 4];
                address += digits[byte & 0x0f];
            }
        }
        return address;
    }

    WindowGeometry Drop(const std::filesystem::path& file) const {
        const auto dropped = session_->Run({ZARVO_XDND_DROP, barWindow_, "92", "18", Address(file)});
        EXPECT_EQ(dropped.exitCode, 0) << dropped.err;
        return WaitForCentredDialog("連動起動", LinkedSize);
    }

    std::unique_ptr<AccessibilityBus> bus_;
};

TEST_F(PlantedDrop, NeitherAPlantedProgramNorAQuotedFieldCodeRunsWhatTheFolderOrNameHolds) {
    const std::filesystem::path download = Root() / "download";
    const std::filesystem::path marker = Root() / "planted-ran";
    std::filesystem::create_directory(Root() / "bin");
    std::filesystem::create_directory(download);
    for (const char* name : {"gedit", "notepad", "NOTEPAD.EXE", "gnome-text-editor"}) {
        testing_support::WriteBytes(download / name, "#!/bin/sh\ntouch '" + marker.string() + "'\n");
        std::filesystem::permissions(download / name, std::filesystem::perms::owner_all);
    }
    for (const char* name : {"gedit", "gnome-text-editor"})
        std::filesystem::copy_file(Helper(), Root() / "bin" / name);
    const std::filesystem::path memo = download / "memo.txt";
    const std::filesystem::path hostile = download / "\"; touch pwned; \".txt";
    testing_support::WriteBytes(memo, "memo\n");
    testing_support::WriteBytes(hostile, "memo\n");
    const std::filesystem::path entry = Root() / "quoted.desktop";
    testing_support::WriteBytes(entry, "[Desktop Entry]\nType=Application\nName=Quoted\nExec=sh -c \"exec '" +
                                           Helper().string() + "' \\\\\"%f\\\\\"\"\n");
    testing_support::WriteBytes(bar_->SettingsFile(),
                                "[.txt]\nTitle1=gedit\nFile1=gedit\nTitle2=quoted\nFile2=" + entry.string() +
                                    "\n[CONFIG]\nEDITER=\n");
    ASSERT_NO_FATAL_FAILURE(StartBar());

    for (const Control button : {LinkButton1, EditorButton}) {
        const WindowGeometry dialog = Drop(memo);
        ASSERT_FALSE(HasFailure()) << bar_->Said();
        const std::size_t before = Launches();
        Click(dialog, button);
        const std::vector<testing_support::Record> launches = WaitForLaunches(before + 1);
        ASSERT_EQ(launches.size(), before + 1) << bar_->Said();
        EXPECT_EQ(launches.back().args, std::vector<std::string>{memo.string()});
        EXPECT_EQ(launches.back().cwd, download.string());
    }

    const WindowGeometry dialog = Drop(hostile);
    ASSERT_FALSE(HasFailure()) << bar_->Said();
    Click(dialog, LinkButton2);
    const std::string refusal =
        "zarvowin: cannot open \"" + entry.string() +
        "\": its Exec key has the field code %f inside double quotes, which the Desktop "
        "Entry format forbids (field codes must not be used inside a quoted "
        "argument), so it is not started with a file\n";
    EXPECT_TRUE(testing_support::WaitFor([&] { return bar_->Said().find(refusal) != std::string::npos; }))
        << bar_->Said();
    WaitHidden(dialog, "the dialog after the refused start");
    // The one box, the program's plain message box, says why, naming the entry; its OK closes it.
    const std::string box = session_->WaitForWindow("zarvowin");
    ASSERT_FALSE(box.empty()) << "no message box\n" << bar_->Said();
    const WindowGeometry shown = session_->Geometry(box);
    const qt_testing::Monitor& screen = session_->Primary();
    EXPECT_GE(shown.x, screen.x) << shown.report;
    EXPECT_GE(shown.y, screen.y) << shown.report;
    EXPECT_LE(shown.x + shown.width, screen.x + screen.width) << shown.report;
    EXPECT_LE(shown.y + shown.height, screen.y + screen.height) << shown.report;
    bus_->WaitForNames("zarvowin", {"label:デスクトップエントリ「" + entry.string() +
                                        "」はExec行の引用符の中にフィールドコードを置いており、デスクトップ"
                                        "エントリではこれが許されないため、ファイルを渡して起動しません",
                                    "push button:OK"});
    session_->Keys({"Return"});
    EXPECT_TRUE(testing_support::WaitFor([&] { return !session_->IsVisible(box); })) << "the box stayed";
    EXPECT_TRUE(session_->WaitForWindow("zarvowin", std::chrono::seconds(1)).empty()) << "a second box";
    EXPECT_EQ(Launches(), 2u);
    EXPECT_FALSE(std::filesystem::exists(marker));
    EXPECT_FALSE(std::filesystem::exists(download / "pwned"));
    EXPECT_FALSE(std::filesystem::exists(Root() / "bar" / "pwned"));
}

} // namespace
} // namespace desktop_testing
