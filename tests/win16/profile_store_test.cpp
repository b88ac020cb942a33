// The per-user store: a settings file whose folder cannot be written (an installed program) is kept
// under $XDG_CONFIG_HOME/zarvo/VirtualStore/<its full path>, and reads prefer that copy.
#include "kernel/profile.h"
#include "profile_test_files.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace profile_test;
using win16::profile::ChooseLocation;
using win16::profile::ProfileEdit;
using win16::profile::ProfileEnvironment;
using win16::profile::ReadValue;
using win16::profile::StoreCopyPath;
using win16::profile::VirtualStoreRoot;
using win16::profile::WriteValue;

namespace {

// Checks where settings end up when the program's folder is read-only, from path arithmetic up to
// a real unprivileged process. The first tests call the path functions alone and touch no disk.
// The fixture tests then run ReadValue and WriteValue on real files, with an environment that
// supplies the store's root and decides which paths count as writable. The last test drops that
// environment: a forked child uses the public calls under real permissions and reports through its
// exit code, because a failed expectation inside the child would not reach the parent.
TEST(ProfileStorePaths, TheStoreFollowsTheXdgRules) {
    struct {
        const char* xdg;
        const char* home;
        // Empty when neither variable holds an absolute path: a relative HOME is refused just like
        // a relative XDG_CONFIG_HOME.
        std::optional<fs::path> root;
    } const cases[] = {
        {"/cfg", "/home/u", "/cfg/zarvo/VirtualStore"},
        {nullptr, "/home/u", "/home/u/.config/zarvo/VirtualStore"},
        {"", "/home/u", "/home/u/.config/zarvo/VirtualStore"},         // empty: ignored
        {"relative", "/home/u", "/home/u/.config/zarvo/VirtualStore"}, // relative: ignored
        {nullptr, nullptr, std::nullopt},
        {nullptr, "relative", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VirtualStoreRoot("zarvo", c.xdg, c.home), c.root) << (c.xdg ? c.xdg : "(null)");
}

// Dots are resolved before the path is put under the store. Joined as it stands,
// `/../../etc/x.ini` would climb out of the store's folder; resolved, the extra `..` stop at the
// root and leave `etc/x.ini`.
TEST(ProfileStorePaths, TheCopyMirrorsTheFullPathAndNeverLeavesTheStore) {
    const fs::path store = "/home/u/.config/zarvo/VirtualStore";
    struct {
        fs::path file;
        fs::path copy;
    } const cases[] = {
        {"/opt/zarvo/zarvowin.ini", store / "opt/zarvo/zarvowin.ini"},
        {"/opt/zarvo/../other/x.ini", store / "opt/other/x.ini"},
        {"/../../etc/x.ini", store / "etc/x.ini"},
        {"/opt//zarvo/./zarvowin.ini", store / "opt/zarvo/zarvowin.ini"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StoreCopyPath(store, c.file), c.copy) << c.file;
}

// The flag is the answer to whether the file can be written in place. The seed names the original
// when the store is chosen and stays empty when the target is the original itself.
TEST(ProfileStorePaths, OnlyAFolderThatCannotBeWrittenUsesTheStore) {
    const fs::path file = "/opt/zarvo/zarvowin.ini";
    const fs::path store = "/s";
    const auto direct = ChooseLocation(file, true, store);
    EXPECT_EQ(direct.target, file);
    EXPECT_FALSE(direct.seed);
    const auto stored = ChooseLocation(file, false, store);
    EXPECT_EQ(stored.target, "/s/opt/zarvo/zarvowin.ini");
    EXPECT_EQ(stored.seed, file);
    // Without a store (no HOME), the file itself: the write then fails as it would have.
    EXPECT_EQ(ChooseLocation(file, false, std::nullopt).target, file);
}

// A program folder that "cannot be written", decided by the environment (the tests run as root).
class ProfileStore : public testing::Test {
protected:
    // The store's root is named but not created, so the tests can tell from its absence that
    // nothing was stored.
    void SetUp() override {
        fs::create_directory(app_);
        env_.storeRoot = dir_ / "store";
        // Compares whole paths: `app_` itself and any file called `readonly.ini` are refused,
        // while everything else, even a folder below `app_`, counts as writable.
        env_.writable = [this](const fs::path& path) {
            return path != app_ && path.filename() != "readonly.ini";
        };
    }
    std::optional<std::string> Get(const char* section, const char* key, const fs::path& file) const {
        return ReadValue(section, key, file, env_);
    }
    // An empty `value` removes the key. The reason for a failure is dropped here, as these tests
    // only ask whether the write went through.
    bool Set(const char* section, const char* key, std::optional<std::string_view> value,
             const fs::path& file) const {
        return WriteValue(ProfileEdit{section, key, value}, file, env_) == win16::profile::WriteError::None;
    }
    // Resolves links in the part of the path that exists, so it also works for a file not yet
    // created and when the scratch folder is reached through a link.
    fs::path CopyOf(const fs::path& file) const {
        return StoreCopyPath(*env_.storeRoot, fs::weakly_canonical(file));
    }

    ScratchDir dir_;
    // Each of these paths is built from the member above it, so the order of declaration matters.
    fs::path app_ = dir_ / "app";
    fs::path file_ = app_ / "zarvowin.ini";
    ProfileEnvironment env_;
};

// The copy takes over the whole original, comment and CRLF endings included, and only the TOP line
// differs. After that the two files go separate ways: LEFT=100 in the original is not seen, since
// the copy still says -3.
TEST_F(ProfileStore, TheFirstWriteStartsFromTheOriginalAndLeavesItAlone) {
    const std::string original = "; installed\r\n[CONFIG]\r\nTOP=-26\r\nLEFT=-3\r\n";
    WriteBytes(file_, original);
    EXPECT_EQ(Get("CONFIG", "TOP", file_), "-26");
    EXPECT_FALSE(fs::exists(*env_.storeRoot)); // reading creates nothing

    ASSERT_TRUE(Set("CONFIG", "TOP", "5", file_));
    EXPECT_EQ(ReadBytes(file_), original);
    EXPECT_EQ(FolderNames(app_), std::vector<std::string>{"zarvowin.ini"}); // no lock, no temporary file
    EXPECT_EQ(ReadBytes(CopyOf(file_)), "; installed\r\n[CONFIG]\r\nTOP=5\r\nLEFT=-3\r\n");
    EXPECT_EQ(Get("CONFIG", "TOP", file_), "5");
    EXPECT_EQ(Get("CONFIG", "LEFT", file_), "-3");

    // Once the copy exists it wins, even over a later change of the original.
    WriteBytes(file_, "[CONFIG]\r\nTOP=-26\r\nLEFT=100\r\n");
    EXPECT_EQ(Get("CONFIG", "LEFT", file_), "-3");
}

// With no original to start from, the copy holds just the new section and key, with LF endings.
TEST_F(ProfileStore, AFileThatDoesNotExistIsCreatedInTheStore) {
    ASSERT_TRUE(Set("RUN1", "Title", "Editor", file_));
    EXPECT_FALSE(fs::exists(file_));
    EXPECT_EQ(ReadBytes(CopyOf(file_)), "[RUN1]\nTitle=Editor\n");
    EXPECT_EQ(Get("RUN1", "Title", file_), "Editor");
}

// The original still has `k=1`. Reads must therefore take the copy as a whole; looking up single
// missing keys in the original would bring the removed one back.
TEST_F(ProfileStore, ARemovalIsKeptInTheStoreToo) {
    WriteBytes(file_, "[a]\nk=1\nx=2\n");
    ASSERT_TRUE(Set("a", "k", std::nullopt, file_));
    EXPECT_EQ(Get("a", "k", file_), std::nullopt);
    EXPECT_EQ(Get("a", "x", file_), "2");
    EXPECT_EQ(ReadBytes(file_), "[a]\nk=1\nx=2\n");
}

TEST_F(ProfileStore, AWritableFolderNeverTouchesTheStore) {
    const fs::path writable = dir_ / "writable.ini";
    ASSERT_TRUE(Set("a", "k", "1", writable));
    EXPECT_EQ(ReadBytes(writable), "[a]\nk=1\n");
    EXPECT_FALSE(fs::exists(*env_.storeRoot));
}

// The store stands in for a folder that refuses writes, not for a file marked read-only: here the
// write fails and no copy is made.
TEST_F(ProfileStore, AReadOnlyFileInAWritableFolderIsNotReplaced) {
    const fs::path readOnly = dir_ / "readonly.ini";
    WriteBytes(readOnly, "[a]\nk=1\n");
    EXPECT_FALSE(Set("a", "k", "2", readOnly));
    EXPECT_EQ(ReadBytes(readOnly), "[a]\nk=1\n");
    EXPECT_FALSE(fs::exists(*env_.storeRoot));
}

TEST_F(ProfileStore, AMissingFolderFailsInsteadOfGoingToTheStore) {
    EXPECT_FALSE(Set("a", "k", "1", app_ / "missing" / "x.ini"));
    EXPECT_FALSE(fs::exists(*env_.storeRoot));
}

// Exit codes of the child that runs as an ordinary user.
constexpr int kCannotDropPrivileges = 40;
// Unlike the code above, this one is not turned into a skip: the final check for 0 fails, since
// the test would prove nothing with a writable folder.
constexpr int kFolderStillWritable = 41;

// The whole way through the real functions: real permissions, $XDG_CONFIG_HOME, access(). Root
// passes every access() check, so the child gives up root first.
TEST(ProfileStoreForAUser, AReadOnlyProgramFolderKeepsTheSettingsInTheUsersStore) {
    ScratchDir dir;
    // Lets other users list and enter the scratch folder; without it the child, once it has
    // changed user, could not reach the files inside.
    fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
    const fs::path app = dir / "app";
    const fs::path config = dir / "config";
    fs::create_directory(app);
    fs::create_directory(config);
    const fs::path file = app / "zarvowin.ini";
    const std::string original = "[CONFIG]\nTOP=-26\nLEFT=-3\n";
    WriteBytes(file, original);
    chmod(file.c_str(), 0644);
    // A folder of the user's own holding a file marked read-only.
    const fs::path mine = dir / "mine";
    fs::create_directory(mine);
    const fs::path readOnly = mine / "readonly.ini";
    WriteBytes(readOnly, original);
    chmod(readOnly.c_str(), 0444);
    constexpr uid_t kNobody = 65534;
    if (geteuid() == 0) {
        // What the child must own is handed over here, while `app` and its file stay with root.
        for (const fs::path& path : {config, mine, readOnly})
            ASSERT_EQ(chown(path.c_str(), kNobody, kNobody), 0);
    }
    // Comes after the settings file is written, because an ordinary user could no longer create it
    // in a folder without write permission.
    chmod(app.c_str(), 0555);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The order matters: groups go first and the user last, since after setuid the process may
        // no longer change its groups.
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
            _exit(kCannotDropPrivileges);
        if (access(app.c_str(), W_OK) == 0) _exit(kFolderStillWritable);
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        // Each step has its own exit code, so the parent's failure message shows how far the child
        // came.
        if (Read("CONFIG", "TOP", file) != "-26") _exit(20);
        if (!Write("CONFIG", "TOP", "5", file)) _exit(21);
        if (Read("CONFIG", "TOP", file) != "5") _exit(22);
        if (Read("CONFIG", "LEFT", file) != "-3") _exit(23);
        if (Write("CONFIG", "TOP", "5", readOnly)) _exit(24);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Write permission comes back before any check that can leave the test early; an ordinary user
    // could not delete the folder's contents otherwise.
    chmod(app.c_str(), 0755);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == kCannotDropPrivileges)
        GTEST_SKIP() << "this process may not become another user";
    ASSERT_EQ(WEXITSTATUS(status), 0);

    EXPECT_EQ(ReadBytes(file), original);
    EXPECT_EQ(FolderNames(app), std::vector<std::string>{"zarvowin.ini"});
    // Spelled out instead of asking StoreCopyPath, so the layout is checked independently.
    // relative_path() drops the leading `/`; joining an absolute path would throw away everything
    // to its left.
    const fs::path copy = config / "zarvo" / "VirtualStore" / fs::weakly_canonical(file).relative_path();
    EXPECT_EQ(ReadBytes(copy), "[CONFIG]\nTOP=5\nLEFT=-3\n");
    EXPECT_EQ(ReadBytes(readOnly), original);
}

} // namespace
