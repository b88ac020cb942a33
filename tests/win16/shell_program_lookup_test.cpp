// Finding what a ShellExecute file name stands for, against real folders.
#include "shell/program_lookup.h"
#include "shell_test_support.h"

#include <gtest/gtest.h>
#include <unistd.h>

using win16::FindFile;
using win16::FindProgram;

namespace {

// Each test gets a fresh temporary folder holding a call folder, the program's own folder, two
// search folders and a current folder, so that a result shows by its path which of them the lookup
// chose. Tests plant files with program() and document(), ask through find(), and compare with
// at() of the expected place.
class ProgramLookup : public testing::Test {
protected:
    ProgramLookup() {
        for (const char* name : {"call", "own", "bin1", "bin2", "cwd"})
            shell_test::MakeFolder(folder / name);
    }

    // The mode is what makes a program here: these files get 0755 and those of document() 0644,
    // and the lookups are expected to tell them apart by that. The script itself is not run by
    // these tests.
    void program(const std::string& path) { shell_test::WriteFile(folder / path, "#!/bin/sh\n", 0755); }
    void document(const std::string& path) { shell_test::WriteFile(folder / path, "text\n", 0644); }
    std::string at(const std::string& path) const { return folder / path; }

    // Runs FindFile with the fixture's folders, all made absolute. An empty directory is passed on
    // as empty, meaning a call without a folder, and not turned into the fixture's root.
    std::optional<std::string> find(std::string_view file, std::string_view directory = "call",
                                    const std::string& path = "bin1:bin2") const {
        std::string searchPath;
        // Puts the fixture's folder before each entry: "bin1:bin2" is cut at 4 and then at 9, the
        // size that min() puts in place of npos, and start becomes 10, which ends the loop.
        for (std::size_t start = 0; start <= path.size();) {
            const std::size_t colon = std::min(path.find(':', start), path.size());
            if (!searchPath.empty()) searchPath += ':';
            searchPath += folder / path.substr(start, colon - start);
            start = colon + 1;
        }
        return FindFile(file, directory.empty() ? "" : at(std::string(directory)), at("own"), searchPath,
                        at("cwd"));
    }

    shell_test::TempFolder folder;
};

// The call's folder is where a dropped file lies: whoever could put the file there could put a
// program of any name beside it.
TEST_F(ProgramLookup, ABareNameIsNeverTakenFromTheCallsFolder) {
    for (const char* planted : {"call/tool", "call/notepad", "call/gedit", "call/Viewer", "call/Setup"})
        program(planted);
    document("call/notes.txt");
    shell_test::MakeFolder(at("call/photos"));
    program("bin2/tool");
    program("bin1/gedit");
    const struct {
        const char* name;
        const char* found; // null: nothing
    } cases[] = {
        {"tool", "bin2/tool"},     {"gedit", "bin1/gedit"}, {"NOTEPAD.EXE", "bin1/gedit"},
        {"notepad", "bin1/gedit"}, {"VIEWER.EXE", nullptr}, {"setup", nullptr},
        {"notes.txt", nullptr},    {"photos", nullptr},
    };
    // The null test must come before at(), since a std::string cannot be built from a null
    // pointer.
    for (const auto& c : cases)
        EXPECT_EQ(find(c.name), c.found != nullptr ? std::optional(at(c.found)) : std::nullopt) << c.name;
}

TEST_F(ProgramLookup, PathIsSearchedInItsOrder) {
    program("bin1/tool");
    program("bin2/tool");
    program("bin2/other");
    EXPECT_EQ(find("tool"), at("bin1/tool"));
    EXPECT_EQ(find("tool", ""), at("bin1/tool"));
    EXPECT_EQ(find("other"), at("bin2/other"));
}

TEST_F(ProgramLookup, PathOnlyFindsPrograms) {
    document("bin1/tool");
    // A folder usually has execute permission too, so that permission alone does not make a
    // program; the search has to pass over it and go on to bin2.
    shell_test::MakeFolder(at("bin1/tool2"));
    program("bin2/tool");
    program("bin2/tool2");
    document("bin2/readme");
    EXPECT_EQ(find("tool", ""), at("bin2/tool"));
    EXPECT_EQ(find("tool2", ""), at("bin2/tool2"));
    EXPECT_EQ(find("readme", ""), std::nullopt);
}

TEST_F(ProgramLookup, NeverFromTheCurrentFolderByAccident) {
    program("cwd/tool");
    // The current folder belongs to the whole process, so it is saved here and put back before the
    // results are checked. FindFile is called directly because find() would turn the relative
    // entries into absolute ones.
    char saved[4096];
    ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
    ASSERT_EQ(chdir(at("cwd").c_str()), 0);
    // Empty and relative entries of PATH mean the current folder to a shell; not here.
    const auto found = FindFile("tool", "", "", "::.:cwd:", at("cwd"));
    // The same rule for FindProgram: neither "." nor the empty entry after the colon may lead to
    // cwd/tool, although that folder is also given as the last argument.
    const auto exact = FindProgram("tool", ".:", at("cwd"));
    ASSERT_EQ(chdir(saved), 0);
    EXPECT_EQ(found, std::nullopt);
    EXPECT_EQ(exact, std::nullopt);
}

TEST_F(ProgramLookup, TheProgramsOwnFolderComesBeforePath) {
    program("own/q.sh");
    EXPECT_EQ(find("q.sh"), at("own/q.sh"));
    EXPECT_EQ(find("q.sh", ""), at("own/q.sh"));
    program("bin1/q.sh");
    EXPECT_EQ(find("q.sh", ""), at("own/q.sh"));
    program("call/q.sh");
    EXPECT_EQ(find("q.sh"), at("own/q.sh"));
    // As on PATH, only programs: a document beside the bar is no program of that name.
    document("own/notes.txt");
    EXPECT_EQ(find("notes.txt", ""), std::nullopt);
    // Windows-style names find a program there too, and a path never looks there.
    program("own/Viewer");
    EXPECT_EQ(find("VIEWER.EXE", ""), at("own/Viewer"));
    EXPECT_EQ(find("sub/q.sh", ""), std::nullopt);
    // Without a folder of its own, the search goes on as before.
    EXPECT_EQ(FindFile("q.sh", "", "", at("bin1"), at("cwd")), at("bin1/q.sh"));
}

TEST(ProgramFolder, IsTheFolderOfTheRunningExecutable) {
    char exe[4096] = {};
    // readlink writes no terminating null; the zeroed buffer and the one byte held back supply it.
    ASSERT_GT(readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
    const std::string path = exe;
    // The expected folder keeps its final slash: for "/a/b/test" it is "/a/b/".
    EXPECT_EQ(win16::ProgramFolder(), path.substr(0, path.rfind('/') + 1));
}

struct NameCase {
    const char* name;
    const char* found; // relative to the fixture's folder, or null
};

// Deriving from the fixture gives each name its own new set of folders.
class WindowsName : public ProgramLookup, public testing::WithParamInterface<NameCase> {};

// The ending .exe or .com is dropped in any case, but others stay part of the name: "SETUP.SH"
// finds Setup.sh, while "gedit.exe.bak" does not become gedit. What is left must match in full, so
// "gedi.exe" finds nothing.
TEST_P(WindowsName, MatchesWithoutEndingAndCase) {
    program("bin1/gedit");
    program("bin2/MyTool");
    program("bin2/Setup.sh");
    program("bin1/Install");
    document("bin1/Readme.txt");
    const NameCase& c = GetParam();
    EXPECT_EQ(find(c.name), c.found != nullptr ? std::optional(at(c.found)) : std::nullopt) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    ProgramLookup, WindowsName,
    testing::Values(NameCase{"GEDIT.EXE", "bin1/gedit"}, NameCase{"Gedit.exe", "bin1/gedit"},
                    NameCase{"gedit.com", "bin1/gedit"}, NameCase{"GEDIT", "bin1/gedit"},
                    NameCase{"mytool.exe", "bin2/MyTool"}, NameCase{"MYTOOL", "bin2/MyTool"},
                    NameCase{"SETUP.SH", "bin2/Setup.sh"}, NameCase{"INSTALL.EXE", "bin1/Install"},
                    // Windows names stand for programs, not documents
                    NameCase{"README.TXT", nullptr}, NameCase{"gedit.exe.bak", nullptr},
                    NameCase{".exe", nullptr}, NameCase{"gedi.exe", nullptr}));

TEST_F(ProgramLookup, TheExactNameWins) {
    program("bin1/tool");
    program("bin2/TOOL.EXE");
    EXPECT_EQ(find("TOOL.EXE"), at("bin2/TOOL.EXE")); // exact in a later folder beats the stem
    program("bin1/Prog");
    program("bin1/prog");
    EXPECT_EQ(find("PROG"), at("bin1/prog")); // then the all-lowercase name
    shell_test::MakeFolder(at("bin3"));
    program("bin3/Tool");
    // Smallest is by byte value, where capitals sort before small letters: TOol, Tool, tOOL. No
    // file is named plain "tool" in bin3, so the lowercase rule does not decide first.
    program("bin3/TOol");
    program("bin3/tOOL");
    EXPECT_EQ(find("tool.exe", "", "bin3"), at("bin3/TOol")); // then the smallest, not the first listed
}

// A name with a slash skips the search folders. A relative one is joined to the call's folder, or
// to the current folder when the call has none; an absolute one ignores both. Case and ending must
// then be exact, so "sub/TOOL.EXE" does not find call/sub/tool.
TEST_F(ProgramLookup, PathsAreTakenAsTheyAre) {
    shell_test::MakeFolder(at("call/sub"));
    shell_test::MakeFolder(at("cwd/sub"));
    program("call/sub/tool");
    program("cwd/sub/tool");
    EXPECT_EQ(find("sub/tool"), at("call/sub/tool"));
    EXPECT_EQ(find("sub/tool", ""), at("cwd/sub/tool"));
    EXPECT_EQ(find(at("cwd/sub/tool")), at("cwd/sub/tool"));
    EXPECT_EQ(find("sub/TOOL.EXE"), std::nullopt);
    EXPECT_EQ(find("sub/missing"), std::nullopt);
}

struct NotepadCase {
    const char* name;
    // Only these exist when the lookup runs; an empty list means that no editor is installed.
    std::vector<const char*> programs; // made in the fixture's folder
    const char* found;
};

class Notepad : public ProgramLookup, public testing::WithParamInterface<NotepadCase> {};

TEST_P(Notepad, StandsForTheDesktopsTextEditor) {
    const NotepadCase& c = GetParam();
    for (const char* p : c.programs)
        program(p);
    EXPECT_EQ(find(c.name, ""), c.found != nullptr ? std::optional(at(c.found)) : std::nullopt) << c.name;
}

// In the gedit case geany lies in the earlier folder and still loses, so each editor is looked for
// along the whole of PATH before the next one is tried.
INSTANTIATE_TEST_SUITE_P(
    ProgramLookup, Notepad,
    testing::Values(NotepadCase{"NOTEPAD.EXE", {"bin1/leafpad", "bin1/mousepad"}, "bin1/mousepad"},
                    NotepadCase{"notepad", {"bin1/mousepad"}, "bin1/mousepad"},
                    NotepadCase{"Notepad.Exe", {"bin2/xedit"}, "bin2/xedit"},
                    // the editors' order counts, not the order of PATH
                    NotepadCase{"NOTEPAD.EXE", {"bin1/geany", "bin2/gedit"}, "bin2/gedit"},
                    // a program really called notepad is taken
                    NotepadCase{"NOTEPAD.EXE", {"bin1/mousepad", "bin2/notepad"}, "bin2/notepad"},
                    NotepadCase{"NOTEPAD.EXE", {}, nullptr},
                    NotepadCase{"C:\\WINDOWS\\NOTEPAD.EXE", {"bin1/mousepad"}, nullptr},
                    NotepadCase{"NOTEPAD2.EXE", {"bin1/mousepad"}, nullptr}));

// Unlike FindFile, it does not fold case, so "GEDIT" misses gedit. A name with a slash is joined
// to the last argument as it stands, which leaves the "/./" in the result.
TEST_F(ProgramLookup, FindProgramTakesTheExactName) {
    program("bin1/gedit");
    program("cwd/run");
    const std::string path = at("bin1") + ":" + at("bin2");
    EXPECT_EQ(FindProgram("gedit", path, "/"), at("bin1/gedit"));
    EXPECT_EQ(FindProgram("GEDIT", path, "/"), std::nullopt);
    EXPECT_EQ(FindProgram("./run", path, at("cwd")), at("cwd") + "/./run");
    EXPECT_EQ(FindProgram("", path, "/"), std::nullopt);
}

} // namespace
