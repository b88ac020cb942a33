// Documents: the association check and opening through the real xdg-open, in a desktop made up of
// temporary XDG folders whose only application is the helper.
#include "shell/association.h"
#include "shell/child_reaper.h"
#include "shell/program_lookup.h"
#include "shell_test_support.h"
#include "win16.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <unistd.h>

using shell_test::Record;
using win16::Association;
using win16::FindAssociation;
using win16::UINT;

namespace {

using Args = std::vector<std::string>;

class FakeDesktop : public testing::Test {
protected:
    void SetUp() override {
        for (const char* name :
             {"data/applications", "share", "config", "config-dirs", "home", "docs", "work"})
            shell_test::MakeFolder(folder / name);
        // The type database is the system's; applications and defaults are only ours.
        ASSERT_EQ(symlink("/usr/share/mime", (folder / "share/mime").c_str()), 0);
        environment.Set("XDG_DATA_HOME", folder / "data");
        environment.Set("XDG_DATA_DIRS", folder / "share");
        environment.Set("XDG_CONFIG_HOME", folder / "config");
        environment.Set("XDG_CONFIG_DIRS", folder / "config-dirs");
        environment.Set("HOME", folder / "home");
        // The plain freedesktop rules, whatever desktop runs the tests; no browser to fall back on.
        environment.Set("XDG_CURRENT_DESKTOP", "X-Generic");
        for (const char* name : {"BROWSER", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID",
                                 "MATE_DESKTOP_SESSION_ID", "DESKTOP_SESSION", "XDG_MENU_PREFIX"})
            environment.Unset(name);
        // xdg-open only uses desktop entries when there is a display to show them on.
        if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr)
            environment.Set("DISPLAY", ":zarvo-test");
        environment.Set("ZARVO_RECORD", record);
        shell_test::CopyHelper(viewer);

        const std::string path = win16::ProgramSearchPath();
        if (!win16::FindProgram("xdg-mime", path, "/") || !win16::FindProgram("xdg-open", path, "/"))
            GTEST_SKIP() << "xdg-utils is not installed";
        shell_test::WriteFile(folder / "probe.txt", "text\n");
        if (FindAssociation(folder / "probe.txt").mimeType != "text/plain")
            GTEST_SKIP() << "xdg-mime cannot tell file types here (no shared-mime-info database?)";
    }

    // Makes the helper the default application for `type`.
    void associate(const std::string& type) {
        shell_test::WriteFile(folder / "data/applications/zarvo-viewer.desktop",
                              "[Desktop Entry]\nType=Application\nName=Viewer\nExec=" + viewer + " %f\n");
        mimeApps += type + "=zarvo-viewer.desktop\n";
        shell_test::WriteFile(folder / "config/mimeapps.list", "[Default Applications]\n" + mimeApps);
    }

    static UINT open(const std::string& file, const std::string& parameters, const std::string& directory) {
        return static_cast<UINT>(win16::ShellExecute(win16::HWND{}, nullptr, file.c_str(), parameters.c_str(),
                                                     directory.c_str(), win16::SW_SHOW));
    }

    shell_test::TempFolder folder;
    shell_test::ScopedEnvironment environment;
    const std::string record = folder / "record";
    const std::string viewer = folder / "viewer"; // no blanks: xdg-open splits Exec lines at them
    std::string mimeApps;
};

TEST_F(FakeDesktop, AssociationIsFoundOnlyWhenTheTypeHasAnApplication) {
    shell_test::WriteFile(folder / "docs/notes.txt", "some notes\n");
    const auto none = FindAssociation(folder / "docs/notes.txt");
    EXPECT_EQ(none.result, Association::None);
    EXPECT_EQ(none.mimeType, "text/plain");

    associate("text/plain");
    const auto found = FindAssociation(folder / "docs/notes.txt");
    EXPECT_EQ(found.result, Association::Found);
    EXPECT_EQ(found.application, "zarvo-viewer.desktop");
    EXPECT_EQ(FindAssociation(folder / "docs").mimeType, "inode/directory");
    EXPECT_EQ(FindAssociation(folder / "docs").result, Association::None);
}

TEST_F(FakeDesktop, WithoutXdgMimeNothingIsAssociated) {
    environment.Set("PATH", folder / "home");
    EXPECT_EQ(FindAssociation(folder / "probe.txt").result, Association::NoTool);
    const shell_test::CapturedStderr journal;
    EXPECT_EQ(open(folder / "probe.txt", "", ""), 31u);
    EXPECT_EQ(journal.Text(), shell_test::ProgramName() + ": cannot open \"" + (folder / "probe.txt") +
                                  "\": it is a document, and xdg-open is not installed to open it\n");
}

TEST_F(FakeDesktop, DocumentOpensWithItsApplication) {
    associate("text/plain");
    // Nothing in the name may act as shell syntax, a URL part or a percent escape on the way.
    const std::string document = folder / "docs/my notes; $(touch by-shell) #1?%41&.txt";
    shell_test::WriteFile(document, "some notes\n");
    ASSERT_GT(open(document, "parameters are dropped", folder / "work"), 32u);
    const std::optional<Record> r = shell_test::WaitForRecord(record);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->args, Args{document});
    EXPECT_EQ(r->cwd, folder / "work");
    EXPECT_FALSE(shell_test::Exists(folder / "work/by-shell"));
}

// A name without a folder is a program's; a document in the call's folder is named by a path.
TEST_F(FakeDesktop, ADocumentInTheFolderIsOpenedByItsPathNotByItsBareName) {
    associate("text/plain");
    shell_test::WriteFile(folder / "docs/readme.txt", "read me\n");
    EXPECT_EQ(open("readme.txt", "", folder / "docs"), 2u);
    ASSERT_GT(open("./readme.txt", "", folder / "docs"), 32u);
    const std::optional<Record> r = shell_test::WaitForRecord(record);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->args, Args{folder / "docs/./readme.txt"});
}

TEST_F(FakeDesktop, FolderOpensAsADocument) {
    associate("inode/directory");
    ASSERT_GT(open(folder / "docs", "", ""), 32u);
    const std::optional<Record> r = shell_test::WaitForRecord(record);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->args, Args{folder / "docs"});
}

TEST_F(FakeDesktop, DocumentThatNothingOpensIsNoAssociation) {
    associate("image/png");
    shell_test::WriteFile(folder / "docs/notes.txt", "some notes\n");
    shell_test::WriteFile(folder / "docs/Makefile.EXE", "all:\n"); // no execute bit: a document
    const shell_test::CapturedStderr journal;
    EXPECT_EQ(open(folder / "docs/notes.txt", "", ""), 31u);
    EXPECT_EQ(journal.Text(), shell_test::ProgramName() + ": cannot open \"" + (folder / "docs/notes.txt") +
                                  "\": no program is associated with its type \"text/plain\"\n");
    EXPECT_EQ(open(folder / "docs/Makefile.EXE", "", ""), 31u);
    EXPECT_EQ(open(folder / "docs", "", ""), 31u);
    EXPECT_TRUE(shell_test::StaysUnrecorded(record));
}

TEST_F(FakeDesktop, DesktopEntryOfAnotherTypeIsADocument) {
    associate("image/png");
    shell_test::WriteFile(folder / "docs/site.desktop",
                          "[Desktop Entry]\nType=Link\nURL=https://example.org/\n");
    EXPECT_EQ(open(folder / "docs/site.desktop", "", ""), 31u);
}

// An xdg-mime that takes its time over each question (0.3 s for the type, 0.9 s for the program):
// each answer alone would come in time, both together would not.
TEST(FindAssociation, BothQuestionsShareOneSecond) {
    const shell_test::TempFolder folder;
    shell_test::ScopedEnvironment environment;
    shell_test::WriteFile(folder / "xdg-mime",
                          "#!/bin/sh\n"
                          "echo \"$2\" >> \"$0.asked\"\n"
                          "case $2 in\n"
                          "filetype) sleep 0.3; echo text/plain ;;\n"
                          "default) sleep 0.9; echo viewer.desktop ;;\n"
                          "esac\n",
                          0755);
    environment.Set("PATH", folder.path() + ":/usr/bin:/bin");
    shell_test::WriteFile(folder / "notes.txt", "some notes\n");
    const auto found = FindAssociation(folder / "notes.txt");
    EXPECT_EQ(shell_test::ReadFile(folder / "xdg-mime.asked"), "filetype\ndefault\n");
    EXPECT_EQ(found.mimeType, "text/plain");
    EXPECT_EQ(found.result, Association::Unknown);
}

// What an xdg-mime of ours answers to "query filetype", and what the check makes of it: only a
// short first line that reads as "type/subtype" is a type.
struct TypeAnswerCase {
    const char* what;
    const char* script; // the shell commands that answer the type question
    const char* type;   // the type found
    Association result;
};

const TypeAnswerCase typeAnswerCases[] = {
    {"a plain type", "echo text/plain", "text/plain", Association::Found},
    {"a type with parameters and blanks", "printf ' text/plain ; charset=utf-8\r\n'", "text/plain",
     Association::Found},
    {"only the first line counts", "printf 'text/plain\\nimage/png\\n'", "text/plain", Association::Found},
    {"a megabyte without a line end", "head -c 1048576 /dev/zero | tr '\\0' a", "", Association::None},
    {"a megabyte after a short first line", "echo text/plain; head -c 1048576 /dev/zero", "text/plain",
     Association::Found},
    {"a type that climbs folders", "echo ../../etc/passwd", "", Association::None},
    {"control characters", "printf 'text/pl\\033[2Jain\\n'", "", Association::None},
    {"a blank inside", "echo 'text/pl ain'", "", Association::None},
    {"no subtype", "echo text/", "", Association::None},
    {"two slashes", "echo text/plain/x", "", Association::None},
    {"a subtype of 128 characters", "printf 'text/%0128d\\n' 0", "", Association::None},
    {"a subtype of 127 characters", "printf 'text/%0127d\\n' 0", nullptr, Association::Found},
};

TEST(FindAssociation, OnlyAShortFirstLineThatReadsAsATypeIsAType) {
    for (const TypeAnswerCase& c : typeAnswerCases) {
        const shell_test::TempFolder folder;
        shell_test::ScopedEnvironment environment;
        shell_test::WriteFile(folder / "xdg-mime",
                              std::string("#!/bin/sh\ncase $2 in\nfiletype) ") + c.script +
                                  " ;;\ndefault) echo viewer.desktop ;;\nesac\n",
                              0755);
        environment.Set("PATH", folder.path() + ":/usr/bin:/bin");
        shell_test::WriteFile(folder / "notes.txt", "some notes\n");
        const auto found = FindAssociation(folder / "notes.txt");
        EXPECT_EQ(found.result, c.result) << c.what;
        if (c.type != nullptr)
            EXPECT_EQ(found.mimeType, c.type) << c.what;
        else
            EXPECT_EQ(found.mimeType, "text/" + std::string(127, '0')) << c.what;
    }
}

// Documents opened with an xdg-mime of ours beside an xdg-open that writes down what it was given.
class HostileHelper : public testing::Test {
protected:
    void SetUp() override {
        shell_test::CopyHelper(folder / "xdg-open");
        environment.Set("ZARVO_RECORD", record);
        environment.Set("PATH", folder.path() + ":/usr/bin:/bin");
        shell_test::WriteFile(folder / "notes.txt", "some notes\n");
    }

    void typeAnswer(const std::string& script) {
        shell_test::WriteFile(folder / "xdg-mime",
                              "#!/bin/sh\ncase $2 in\nfiletype) " + script +
                                  " ;;\ndefault) echo viewer.desktop ;;\nesac\n",
                              0755);
    }

    UINT open() const {
        return static_cast<UINT>(win16::ShellExecute(win16::HWND{}, nullptr, (folder / "notes.txt").c_str(),
                                                     "", "", win16::SW_SHOW));
    }

    shell_test::TempFolder folder;
    shell_test::ScopedEnvironment environment;
    const std::string record = folder / "record";
};

// A megabyte of answer is no type, and the journal's line says so in a few words.
TEST_F(HostileHelper, AHugeAnswerIsNoTypeAndTheJournalLineStaysShort) {
    typeAnswer("head -c 1048576 /dev/zero | tr '\\0' a");
    const shell_test::CapturedStderr journal;
    EXPECT_EQ(open(), 31u);
    EXPECT_EQ(journal.Text(), shell_test::ProgramName() + ": cannot open \"" + (folder / "notes.txt") +
                                  "\": it is a document of a type that cannot be told\n");
    EXPECT_TRUE(shell_test::StaysUnrecorded(record));
}

// A helper that never answers is ended with all it started; xdg-open still gets its chance, and no
// process of the helper's stays behind.
TEST_F(HostileHelper, AHelperThatNeverAnswersIsEndedAndTheDocumentStillOpens) {
    typeAnswer("echo $$ > \"$0.pid\"; sleep 30");
    EXPECT_GT(open(), 32u);
    const std::optional<Record> r = shell_test::WaitForRecord(record);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->args, Args{win16::FileUrl(folder / "notes.txt")});
    const std::string helper = "/proc/" + shell_test::ReadFile(folder / "xdg-mime.pid");
    EXPECT_TRUE(testing_support::WaitFor([&] {
        win16::ReapEndedChildren();
        return !shell_test::Exists(helper.substr(0, helper.find('\n')));
    }));
}

TEST(FileUrl, EncodesEverythingButPlainCharacters) {
    EXPECT_EQ(win16::FileUrl("/home/user/a-b_c.d~e"), "file:///home/user/a-b_c.d~e");
    EXPECT_EQ(win16::FileUrl("/a b/c%d#e?f;g&h'\"\\"), "file:///a%20b/c%25d%23e%3Ff%3Bg%26h%27%22%5C");
    EXPECT_EQ(win16::FileUrl("/\n\x01日"), "file:///%0A%01%E6%97%A5");
}

} // namespace
