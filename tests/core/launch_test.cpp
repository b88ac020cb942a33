#include "environment.h"
#include "file_helpers.h"
#include "launch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace zarvo;
using testing_support::ReadBytes;
using testing_support::TempDir;

namespace {

TEST(FolderOf, IsUpToAndIncludingTheLastSlash) {
    EXPECT_EQ(FolderOf("/usr/bin/gedit"), "/usr/bin/");
    EXPECT_EQ(FolderOf("gedit"), "");
    EXPECT_EQ(FolderOf("/docs/memo.txt"), "/docs/");
    EXPECT_EQ(FolderOf(""), "");
}

// The helper program records what it received; LaunchProgram hands over the file, the parameter line
// unchanged as one argument, and the working folder.
TEST(LaunchProgram, StartsTheProgramWithTheParameterLineInTheFolder) {
    TempDir dir;
    const auto record = dir / "record";
    testing_support::ScopedEnvironment environment;
    environment.Set("ZARVO_RECORD", record.string());
    const std::string parameters = dir.path().string() + "/My Documents/memo; $(x).txt";
    const win16::HINSTANCE result =
        LaunchProgram(ZARVO_RECORD_ARGS, parameters, dir.path().string() + "/", win16::SW_SHOW);
    EXPECT_GT(static_cast<unsigned>(result), 32u);
    ASSERT_TRUE(
        testing_support::WaitFor([&] { return ReadBytes(record).find("end\n") != std::string::npos; }));
    const std::string got = ReadBytes(record);
    EXPECT_NE(got.find("argc=1\n"), std::string::npos) << got;
    EXPECT_NE(got.find("arg=" + parameters + "\x1e\n"), std::string::npos) << got;
    EXPECT_NE(got.find("cwd=" + dir.path().string() + "\n"), std::string::npos) << got;
}

TEST(LaunchProgram, AMissingProgramStartsNothingAndSaysSo) {
    TempDir dir;
    const std::string missing = (dir / "program").string();
    EXPECT_EQ(static_cast<unsigned>(LaunchProgram(missing, "", "", win16::SW_SHOW)), win16::SE_ERR_FNF);
    // A program in a folder that is not there: the path is not found.
    EXPECT_EQ(static_cast<unsigned>(LaunchProgram(missing + "/x", "", "", win16::SW_SHOW)),
              win16::SE_ERR_PNF);
}

} // namespace
