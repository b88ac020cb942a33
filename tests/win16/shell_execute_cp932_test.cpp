// ShellExecute with code page 932: Shift-JIS texts reach the program as UTF-8, and texts that are
// not Shift-JIS start nothing.
#include "shell_test_support.h"
#include "win16.h"

#include <gtest/gtest.h>

using win16::UINT;

namespace {

using Args = std::vector<std::string>;

class ShellExecuteCp932 : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(win16::GetACP(), 932u);
        environment.Set("ZARVO_RECORD", record);
    }

    static UINT run(const std::string& file, const std::string& parameters, const std::string& directory) {
        return static_cast<UINT>(win16::ShellExecute(win16::HWND{}, nullptr, file.c_str(), parameters.c_str(),
                                                     directory.c_str(), win16::SW_SHOW));
    }

    shell_test::TempFolder folder;
    shell_test::ScopedEnvironment environment;
    const std::string record = folder / "record";
};

TEST_F(ShellExecuteCp932, TextsArriveAsUtf8) {
    shell_test::MakeFolder(folder / "テスト");
    shell_test::CopyHelper(folder / "記録");
    // 記録 and テスト in Shift-JIS; 表 and ソ have the trail byte 0x5C, which is '\' on its own.
    ASSERT_GT(run(folder.path() + "/\x8b\x4c\x98\x5e", "\x95\x5c\x83\x5c \\ x.txt",
                  folder.path() + "/\x83\x65\x83\x58\x83\x67"),
              32u);
    const auto r = shell_test::WaitForRecord(record);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->args, Args{"表ソ \\ x.txt"});
    EXPECT_EQ(r->cwd, folder / "テスト");
}

// The journal is UTF-8 whatever the program's code page: the file is named as the system knows it.
TEST_F(ShellExecuteCp932, RefusalNamesTheFileInUtf8) {
    shell_test::WriteFile(folder / "記録.sh", "echo hello\n", 0755);
    const shell_test::CapturedStderr journal;
    EXPECT_EQ(run(folder.path() + "/\x8b\x4c\x98\x5e.sh", "", ""), 11u);
    EXPECT_EQ(journal.Text(), shell_test::ProgramName() + ": cannot open \"" + (folder / "記録.sh") +
                                  "\": the file is not a program and has no #! line (ENOEXEC)\n");
}

struct BadText {
    const char* parameters;
    const char* directory;
    UINT expected;
};

class ShellExecuteCp932BadText : public ShellExecuteCp932, public testing::WithParamInterface<BadText> {};

TEST_P(ShellExecuteCp932BadText, StartsNothing) {
    const std::string directory = GetParam().directory[0] != '\0' ? folder.path() + GetParam().directory : "";
    EXPECT_EQ(run(ZARVO_RECORD_ARGS, GetParam().parameters, directory), GetParam().expected);
    EXPECT_TRUE(shell_test::StaysUnrecorded(record));
}

INSTANTIATE_TEST_SUITE_P(ShellExecuteCp932, ShellExecuteCp932BadText,
                         testing::Values(BadText{"ends in a lead byte \x83", "", 2},
                                         BadText{"\x81\x20 bad trail byte", "", 2}, BadText{"", "/\xa0", 3},
                                         BadText{"no character starts with \xfd", "", 2}));

} // namespace
