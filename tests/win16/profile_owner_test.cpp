// A save of a shared settings file keeps the file's group when the user may give it that group
// (a member of it, not its owner), and its mode; the owner becomes the user's, as only root may
// give a file away.
#include "profile_test_files.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace profile_test;

namespace {

TEST(ProfileOwner, ASharedFileSavedByAMemberOfItsGroupStaysTheGroups) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root, to make a file of another owner and run as a member";
    constexpr uid_t kNobody = 65534;
    constexpr gid_t kShared = 50; // staff on Debian; any group the user is a member of but not its own
    ScratchDir dir;
    const fs::path file = dir / "zarvowin.ini";
    WriteBytes(file, "[CONFIG]\nTOP=1\n");
    ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
    ASSERT_EQ(chown(file.c_str(), 0, kShared), 0);
    ASSERT_EQ(chmod(file.c_str(), 0664), 0);
    const pid_t member = fork();
    ASSERT_GE(member, 0);
    if (member == 0) {
        const gid_t groups[] = {kShared};
        if (setgroups(1, groups) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(100);
        _exit(Write("CONFIG", "TOP", "2", file) ? 0 : 101);
    }
    int status = 0;
    ASSERT_EQ(waitpid(member, &status, 0), member);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    struct stat info {};
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    EXPECT_EQ(ReadBytes(file), "[CONFIG]\nTOP=2\n");
    EXPECT_EQ(info.st_gid, kShared);
    EXPECT_EQ(info.st_uid, kNobody);
    EXPECT_EQ(info.st_mode & 07777, 0664u);
}

} // namespace
