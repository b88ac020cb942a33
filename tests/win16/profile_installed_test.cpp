// An installed program keeps each user's settings in $XDG_CONFIG_HOME/zarvo/ whoever runs it, reads
// the system's files and the file beside it as defaults key by key, never writes them, and takes
// over the store copy that an earlier version kept.
#include "kernel/profile.h"
#include "kernel/profile_watch.h"
#include "profile_test_files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace profile_test;
using win16::profile::InstalledProgram;
using win16::profile::InstalledProgramFolder;
using win16::profile::KeptAt;
using win16::profile::ProfileEdit;
using win16::profile::ProfileEnvironment;
using win16::profile::ReadNames;
using win16::profile::ReadValue;
using win16::profile::StoreCopyPath;
using win16::profile::SystemConfigFolders;
using win16::profile::UserConfigFolder;
using win16::profile::WriteError;
using win16::profile::WriteValue;

namespace {

TEST(InstalledProgramPaths, FollowTheXdgRules) {
    EXPECT_EQ(UserConfigFolder("zarvo", "/cfg", "/home/u"), fs::path("/cfg/zarvo"));
    EXPECT_EQ(UserConfigFolder("zarvo", "cfg", "/home/u"), fs::path("/home/u/.config/zarvo"));
    EXPECT_EQ(UserConfigFolder("zarvo", nullptr, nullptr), std::nullopt);
    struct {
        const char* dirs;
        std::vector<fs::path> folders;
    } const cases[] = {
        {nullptr, {"/etc/xdg/zarvo"}},
        {"", {"/etc/xdg/zarvo"}},
        {"/etc/site:/etc/xdg", {"/etc/site/zarvo", "/etc/xdg/zarvo"}},
        {"relative:/etc/xdg/:/etc/xdg::", {"/etc/xdg/zarvo"}}, // relative and repeated ones go
    };
    for (const auto& c : cases)
        EXPECT_EQ(SystemConfigFolders("zarvo", c.dirs), c.folders) << (c.dirs ? c.dirs : "(null)");
}

TEST(InstalledProgramPaths, AnInstallIsKnownByTheMarkInItsDataFolder) {
    ScratchDir dir;
    const fs::path bin = dir / "prefix" / "bin";
    fs::create_directories(bin);
    const fs::path program = bin / "zarvowin";
    WriteBytes(program, "");
    EXPECT_EQ(InstalledProgramFolder(program, "zarvo"), std::nullopt); // a build folder: no mark

    const fs::path data = dir / "prefix" / "share" / "zarvo";
    fs::create_directories(data / "installed");
    EXPECT_EQ(InstalledProgramFolder(program, "zarvo"), std::nullopt); // a folder is no mark
    fs::remove(data / "installed");
    WriteBytes(data / "installed", "");
    const fs::path real = fs::canonical(bin);
    EXPECT_EQ(InstalledProgramFolder(program, "zarvo"), real);
    EXPECT_EQ(InstalledProgramFolder(program, "other"), std::nullopt); // another program's mark
    // Started through a link (as /proc/self/exe is one), the real program's folder counts.
    const fs::path link = dir / "zarvowin";
    fs::create_symlink(program, link);
    EXPECT_EQ(InstalledProgramFolder(link, "zarvo"), real);
    // A prefix moved whole is still installed.
    fs::rename(dir / "prefix", dir / "moved");
    EXPECT_EQ(InstalledProgramFolder(dir / "moved" / "bin" / "zarvowin", "zarvo"),
              fs::canonical(dir / "moved/bin"));
}

// An installed program whose folder may be written (root, or a prefix of the user's own).
class InstalledProfile : public testing::Test {
protected:
    void SetUp() override {
        for (const fs::path& folder : {program_, site_, xdg_})
            fs::create_directories(folder);
        env_.storeRoot = user_ / "VirtualStore";
        env_.writable = [](const fs::path&) { return true; };
        env_.installed = InstalledProgram{fs::canonical(program_), user_, {site_, xdg_}};
    }
    std::optional<std::string> Get(std::string_view section, std::string_view key) const {
        return ReadValue(section, key, beside_, env_);
    }
    WriteError Set(std::string_view section, std::string_view key,
                   std::optional<std::string_view> value) const {
        return WriteValue(ProfileEdit{section, key, value}, beside_, env_);
    }

    ScratchDir dir_;
    fs::path program_ = dir_ / "prefix" / "bin";
    fs::path beside_ = program_ / "zarvowin.ini";
    fs::path user_ = dir_ / "config" / "zarvo";
    fs::path site_ = dir_ / "site" / "zarvo";
    fs::path xdg_ = dir_ / "etc" / "xdg" / "zarvo";
    ProfileEnvironment env_;
};

TEST_F(InstalledProfile, WritesGoToTheUsersFileOnlyAndTheDefaultsStayAsTheyWere) {
    const std::string besideText = "[CONFIG]\nEDITER=vendor-editor\nTOP=1\n";
    WriteBytes(beside_, besideText);
    ASSERT_EQ(Set("RUN1", "File", "/usr/bin/gedit"), WriteError::None);
    // The user's folder is made by the first write; the file holds only what was written (the
    // defaults are not copied in, so a later change of theirs still reaches the user).
    EXPECT_EQ(ReadBytes(user_ / "zarvowin.ini"), "[RUN1]\nFile=/usr/bin/gedit\n");
    EXPECT_EQ(ReadBytes(beside_), besideText);
    EXPECT_EQ(FolderNames(program_), std::vector<std::string>{"zarvowin.ini"}); // no lock, no temporary
    EXPECT_FALSE(fs::exists(env_.storeRoot.value()));
    EXPECT_EQ(Get("RUN1", "File"), "/usr/bin/gedit");
    EXPECT_EQ(Get("CONFIG", "EDITER"), "vendor-editor");
    WriteBytes(beside_, "[CONFIG]\nEDITER=newer-editor\n");
    // Once the watch thread has read the defaults again, as it reads any file in the copy.
    ASSERT_TRUE(win16::profile::CatchUp());
    EXPECT_EQ(Get("CONFIG", "EDITER"), "newer-editor");
}

TEST_F(InstalledProfile, EachKeyComesFromTheFirstFileThatHasIt) {
    fs::create_directories(user_);
    WriteBytes(user_ / "zarvowin.ini", "[CONFIG]\nTOP=10\nEDITER=\n");
    WriteBytes(site_ / "zarvowin.ini", "[config]\nLEFT=20\nTOP=11\n");
    WriteBytes(xdg_ / "zarvowin.ini", "[CONFIG]\nLEFT=21\nONTOP=0\n[.txt]\nFile1=/usr/bin/mousepad\n");
    WriteBytes(beside_, "[CONFIG]\nONTOP=1\nEDITER=vendor-editor\n[RUN1]\nFile=/usr/bin/xterm\n");
    struct {
        const char* section;
        const char* key;
        std::optional<std::string> value;
    } const cases[] = {
        {"CONFIG", "TOP", "10"},  // the user's
        {"CONFIG", "EDITER", ""}, // cleared by the user: an empty value is no missing key
        {"CONFIG", "LEFT", "20"}, // the first system folder's
        {"CONFIG", "ONTOP", "0"}, // the second's, before the file beside the program
        {".TXT", "File1", "/usr/bin/mousepad"},
        {"RUN1", "File", "/usr/bin/xterm"}, // beside the program
        {"RUN2", "File", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Get(c.section, c.key), c.value) << c.section << " " << c.key;
    // Lists hold every file's names once, spelt as the first file that has them spells them.
    EXPECT_EQ(ReadNames(std::nullopt, beside_, env_), (std::vector<std::string>{"CONFIG", ".txt", "RUN1"}));
    EXPECT_EQ(ReadNames("CONFIG", beside_, env_),
              (std::vector<std::string>{"TOP", "EDITER", "LEFT", "ONTOP"}));
    EXPECT_EQ(ReadNames("RUN2", beside_, env_), std::nullopt);
}

TEST_F(InstalledProfile, AnEarlierVersionsStoreCopyIsTakenOverOnceAndNothingIsLost) {
    const std::string earlier = "; kept by 0.4\r\n[RUN1]\r\nTitle=エディタ\r\nFile=/usr/bin/gedit\r\n";
    const fs::path copy = StoreCopyPath(*env_.storeRoot, fs::canonical(program_) / "zarvowin.ini");
    fs::create_directories(copy.parent_path());
    WriteBytes(copy, earlier);
    WriteBytes(beside_, "[RUN1]\nFile=/usr/bin/xterm\n[RUN2]\nFile=/usr/bin/xterm\n");

    EXPECT_EQ(Get("RUN1", "File"), "/usr/bin/gedit");
    EXPECT_EQ(ReadBytes(user_ / "zarvowin.ini"), earlier); // moved whole, byte for byte
    EXPECT_FALSE(fs::exists(copy));
    EXPECT_EQ(Get("RUN2", "File"), "/usr/bin/xterm"); // what it lacks still comes from the defaults
    ASSERT_EQ(Set("RUN1", "Title", "Edit"), WriteError::None);
    EXPECT_EQ(ReadBytes(user_ / "zarvowin.ini"),
              "; kept by 0.4\r\n[RUN1]\r\nTitle=Edit\r\nFile=/usr/bin/gedit\r\n");

    // Once the user has a file, a store copy that shows up again (the earlier version run once
    // more) is left where it is, and the user's file stays as it is.
    WriteBytes(copy, earlier);
    EXPECT_EQ(Get("RUN1", "Title"), "Edit");
    EXPECT_EQ(ReadBytes(copy), earlier);
}

TEST_F(InstalledProfile, AUsersFileThatIsALinkIsWrittenWhereItPoints) {
    const fs::path dotfiles = dir_ / "dotfiles";
    fs::create_directories(dotfiles);
    fs::create_directories(user_);
    WriteBytes(dotfiles / "zarvowin.ini", "[CONFIG]\nTOP=1\n");
    fs::create_symlink(dotfiles / "zarvowin.ini", user_ / "zarvowin.ini");
    ASSERT_EQ(Set("CONFIG", "TOP", "2"), WriteError::None);
    EXPECT_TRUE(fs::is_symlink(user_ / "zarvowin.ini"));
    EXPECT_EQ(ReadBytes(dotfiles / "zarvowin.ini"), "[CONFIG]\nTOP=2\n");
}

// What a failed save names: the file the person would open, the user's own, not the one beside the
// program that the program asked for.
TEST_F(InstalledProfile, TheFileKeptAtIsTheUsersOwnAndAnyOtherIsItself) {
    EXPECT_EQ(KeptAt(beside_.c_str(), env_), (user_ / "zarvowin.ini").string());
    const fs::path elsewhere = dir_ / "elsewhere.ini";
    EXPECT_EQ(KeptAt(elsewhere.c_str(), env_), elsewhere.string());
    const fs::path noFolder = dir_ / "gone" / "zarvowin.ini";
    EXPECT_EQ(KeptAt(noFolder.c_str(), env_), noFolder.string()); // nowhere to keep it: as named
    EXPECT_EQ(KeptAt(nullptr, env_), "");
    // A link to a settings file is named as the program named it.
    WriteBytes(dir_ / "real.ini", "");
    fs::create_symlink(dir_ / "real.ini", dir_ / "link.ini");
    EXPECT_EQ(KeptAt((dir_ / "link.ini").c_str(), env_), (dir_ / "link.ini").string());
}

TEST_F(InstalledProfile, OtherFilesAndNoUserFolderKeepTheirOwnRules) {
    // A file elsewhere is where it is named.
    const fs::path elsewhere = dir_ / "elsewhere.ini";
    ASSERT_EQ(WriteValue(ProfileEdit{"a", "k", "1"}, elsewhere, env_), WriteError::None);
    EXPECT_EQ(ReadBytes(elsewhere), "[a]\nk=1\n");
    EXPECT_FALSE(fs::exists(user_));
    // Without HOME there is no user's folder: nothing is written beside the program instead, and
    // the failure says so (no file to name), as ERROR_ENVVAR_NOT_FOUND.
    env_.installed->userFolder.reset();
    EXPECT_EQ(Set("CONFIG", "TOP", "2"), WriteError::NoUserFolder);
    EXPECT_EQ(LastErrorOf(WriteError::NoUserFolder), win16::ERROR_ENVVAR_NOT_FOUND);
    EXPECT_FALSE(fs::exists(beside_));
    // A file elsewhere still has its folder.
    EXPECT_EQ(WriteValue(ProfileEdit{"a", "k", "2"}, elsewhere, env_), WriteError::None);
}

} // namespace
