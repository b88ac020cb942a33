// The real bar installed with `cmake --install` into a prefix that the user running it may write:
// it still keeps that user's settings in $XDG_CONFIG_HOME/zarvo/, reads the system's file and the
// one beside it as defaults, and leaves both as they were.
#include "drop_fixture.h"

#include <gtest/gtest.h>

namespace desktop_testing {
namespace {

namespace fs = std::filesystem;

class InstalledCopy : public DropTest {
protected:
    std::vector<std::string> BarEnvironment() const override {
        return {"XDG_CONFIG_DIRS=" + (Root() / "etc-xdg").string()};
    }
    fs::path Prefix() const { return Root() / "prefix"; }
};

TEST_F(InstalledCopy, KeepsEachUsersSettingsUnderXdgConfigHomeAndTheDefaultsAsTheyWere) {
    const fs::path build = qt_testing::ZarvowinExecutable().parent_path().parent_path();
    const qt_testing::Output install = qt_testing::RunProgram(
        {*qt_testing::FindProgram("cmake"), "--install", build.string(), "--prefix", Prefix().string()},
        {"PATH=/usr/bin:/bin"}, std::chrono::seconds(60));
    ASSERT_EQ(install.exitCode, 0) << install.out << install.err;
    const fs::path program = Prefix() / "bin" / "zarvowin";
    ASSERT_TRUE(fs::exists(program));
    ASSERT_EQ(access(program.parent_path().c_str(), W_OK), 0) << "the prefix is the user's own";

    // The system's defaults place the bar; the file beside the program gives launcher 1 and a place
    // that the system's file overrides.
    fs::create_directories(Root() / "etc-xdg" / "zarvo");
    const fs::path system = Root() / "etc-xdg" / "zarvo" / "zarvowin.ini";
    const std::string systemText = "[CONFIG]\nTOP=174\nLEFT=97\n";
    testing_support::WriteBytes(system, systemText);
    const fs::path beside = Prefix() / "bin" / "zarvowin.ini";
    const std::string besideText =
        "[CONFIG]\nTOP=0\nLEFT=0\n[RUN1]\nTitle=Recorder\nFile=" + Helper().string() + "\n";
    testing_support::WriteBytes(beside, besideText);
    bar_->UseProgram(program);
    ASSERT_NO_FATAL_FAILURE(StartBarNear(100, 200));

    ClickBarButton(1);
    EXPECT_EQ(WaitForLaunch().substr(0, 7), "argc=0\n") << "launcher 1 of the defaults";

    const WindowGeometry general = OpenGeneralSettings();
    ASSERT_FALSE(HasFailure());
    Toggle(general, PositionBox);
    Click(general, GeneralOk);
    const fs::path own = bar_->ConfigFolder() / "zarvo" / "zarvowin.ini";
    ASSERT_TRUE(testing_support::WaitFor([&] {
        return testing_support::ReadBytes(own).find("EDITER=") != std::string::npos;
    })) << bar_->Said();
    const std::string saved = testing_support::ReadBytes(own);
    EXPECT_NE(saved.find("ONTOP=1"), std::string::npos) << saved;
    EXPECT_NE(saved.find("TOP="), std::string::npos) << saved;
    EXPECT_EQ(saved.find("[RUN1]"), std::string::npos) << "a default copied into the user's file\n" << saved;
    EXPECT_EQ(testing_support::ReadBytes(beside), besideText);
    EXPECT_EQ(testing_support::ReadBytes(system), systemText);
    std::vector<std::string> inBin;
    for (const auto& entry : fs::directory_iterator(Prefix() / "bin"))
        inBin.push_back(entry.path().filename().string());
    std::sort(inBin.begin(), inBin.end());
    EXPECT_EQ(inBin, (std::vector<std::string>{"zarvowin", "zarvowin.ini"})) << "no lock, no temporary file";
    EXPECT_FALSE(fs::exists(bar_->ConfigFolder() / "zarvo" / "VirtualStore"));
}

} // namespace
} // namespace desktop_testing
