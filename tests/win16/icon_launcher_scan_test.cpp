// The walk of the applications folders behind the icons of programs without their own.
#include "environment.h"
#include "file_helpers.h"
#include "shell/application_scan.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using win16::ScanLimits;

// Each test builds a folder tree under a fresh temporary root with Entry, walks it with Scan, then
// compares the entries in the order of their visits and reads the stamps and completeness left in
// result.
class ApplicationScan : public ::testing::Test {
protected:
    std::string Path(std::string_view relative) const { return (root / relative).string(); }

    void Entry(std::string_view relative) {
        fs::create_directories((root / relative).parent_path());
        testing_support::WriteBytes(root / relative, "[Desktop Entry]\n");
    }

    // The entries visited, below root, and the walk's result.
    std::vector<std::string> Scan(const std::vector<std::string>& roots, const ScanLimits& limits = {}) {
        // Cleared first because one test scans several times with the same fixture; otherwise the
        // entries of earlier walks would be counted again.
        visited.clear();
        // The callback runs during the walk and stores paths relative to root, so expectations can
        // be written without the temporary folder's own path.
        result = win16::ScanApplicationFolders(
            roots,
            [&](const std::string& path) { visited.push_back(fs::relative(path, root.path()).string()); },
            limits);
        return visited;
    }

    testing_support::TempDir root;
    std::vector<std::string> visited;
    win16::ScanResult result;
};

TEST_F(ApplicationScan, ReadsEachFolderOnceHoweverManyLinksLeadBackToIt) {
    Entry("apps/a.desktop");
    Entry("apps/sub/b.desktop");
    // Each link resolves to apps itself, so a walk that went by path instead of by real folder
    // would branch twenty ways at every level.
    for (int i = 0; i < 20; ++i)
        fs::create_directory_symlink(".", root / "apps" / ("l" + std::to_string(i)));
    fs::create_directory_symlink("..", root / "apps/sub/up");
    fs::create_directory_symlink(root / "apps", root / "apps/sub/absolute");

    EXPECT_EQ(Scan({Path("apps")}), (std::vector<std::string>{"apps/a.desktop", "apps/sub/b.desktop"}));
    EXPECT_TRUE(result.complete);
    // The 22 links add no stamps: apps and apps/sub are recorded once each, under the paths by
    // which they were first reached.
    ASSERT_EQ(result.folders.size(), 2u);
    EXPECT_EQ(result.folders[0].folder, Path("apps"));
    EXPECT_EQ(result.folders[1].folder, Path("apps/sub"));
}

TEST_F(ApplicationScan, TheFirstFileOfADesktopIdIsTheOnlyOne) {
    Entry("user/shared.desktop");
    Entry("system/shared.desktop");
    Entry("system/vendor-tool.desktop"); // the same ID as vendor/tool.desktop, which sorts first
    Entry("system/vendor/tool.desktop");
    Entry("system/vendor/other.desktop");
    // Folder 3 lies four levels below the system root and is still read; folder 4 is the fifth
    // level and is not.
    Entry("system/deep/1/2/3/4/too-deep.desktop");
    Entry("system/deep/1/2/3/deep-enough.desktop");
    testing_support::WriteBytes(root / "system/notes.txt", "not an entry");

    // The order of the roots decides which duplicate wins: user comes before system, so its
    // shared.desktop hides the other. The missing root does not stop the walk, and the second
    // mention of user adds nothing.
    EXPECT_EQ(Scan({Path("user"), Path("missing"), Path("system"), Path("user")}),
              (std::vector<std::string>{"user/shared.desktop", "system/deep/1/2/3/deep-enough.desktop",
                                        "system/vendor/other.desktop", "system/vendor/tool.desktop"}));
    // A missing root is stamped too, so that its creation is noticed.
    EXPECT_NE(std::find_if(result.folders.begin(), result.folders.end(),
                           [&](const win16::FolderStamp& stamp) {
                               return stamp.folder == Path("missing") && !stamp.present;
                           }),
              result.folders.end());
}

TEST_F(ApplicationScan, EachLimitEndsTheWalkWhereItIs) {
    for (const char* name : {"a", "b", "c", "d"})
        Entry(std::string("apps/") + name + ".desktop");
    Entry("apps/sub/e.desktop");
    // Four entries lie in apps and a fifth in apps/sub. One folder therefore gives 4 visits. Three
    // names give none, as apps alone holds five (four files and sub), and a time of zero ends the
    // walk before the first visit.
    const struct {
        const char* what;
        ScanLimits limits;
        std::size_t visited;
    } cases[] = {
        {"no limit reached", {}, 5},
        {"entries", {.entries = 2}, 2},
        {"folders", {.folders = 1}, 4},
        {"names", {.names = 3}, 0},
        {"time", {.time = std::chrono::milliseconds(0)}, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Scan({Path("apps")}, c.limits).size(), c.visited) << c.what;
        // Five visits happen only in the case without a limit, so that number also tells which
        // walk must report itself complete.
        EXPECT_EQ(result.complete, c.visited == 5) << c.what;
    }
}

// The home folder comes first, then the colon-separated ones in their order. None of these folders
// is created here, so the list must not depend on their existence.
TEST(ApplicationFolders, AreTheApplicationsFoldersOfTheDataFolders) {
    testing_support::TempDir root;
    testing_support::ScopedEnvironment env;
    env.Set("XDG_DATA_HOME", (root / "home").string());
    env.Set("XDG_DATA_DIRS", (root / "one").string() + ":" + (root / "two").string());
    EXPECT_EQ(win16::ApplicationFolders(), (std::vector<std::string>{(root / "home/applications").string(),
                                                                     (root / "one/applications").string(),
                                                                     (root / "two/applications").string()}));
}

} // namespace
