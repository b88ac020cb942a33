// Drops of addresses that no file manager writes but other programs do, straight through XDND on
// the real bar: file://localhost/ and its capitals are this machine's files and open the linked-launch
// dialog for them; another host's is refused while it hovers.
#include "desktop_fixture.h"

#include <gtest/gtest.h>

namespace desktop_testing {
namespace {

using AddressDrop = DesktopTest;

TEST_F(AddressDrop, ALocalhostAddressIsTheFileAndAnotherHostsIsRefused) {
    const std::filesystem::path file = Root() / "memo 1.txt";
    testing_support::WriteBytes(file, "memo\n");
    testing_support::WriteBytes(bar_->SettingsFile(),
                                "[.txt]\nTitle1=Recorder\nFile1=" + Helper().string() + "\n");
    ASSERT_NO_FATAL_FAILURE(StartBar());
    const auto drop = [&](const std::string& address) {
        return session_->Run({ZARVO_XDND_DROP, barWindow_, "92", "18", address});
    };
    std::size_t launches = 0;
    for (const std::string& address : {"file://localhost" + Root().string() + "/memo%201.txt",
                                       "FILE://LOCALHOST" + Root().string() + "/memo%201.txt"}) {
        SCOPED_TRACE(address);
        const auto dropped = drop(address);
        EXPECT_EQ(dropped.exitCode, 0) << dropped.err;
        const WindowGeometry dialog = WaitForCentredDialog("連動起動", LinkedSize);
        ASSERT_FALSE(HasFailure()) << bar_->Said();
        Click(dialog, LinkButton1);
        const std::vector<testing_support::Record> records = WaitForLaunches(++launches);
        ASSERT_EQ(records.size(), launches);
        EXPECT_EQ(records.back().args, std::vector<std::string>{file.string()});
    }
    EXPECT_NE(drop("file://otherhost" + file.string()).exitCode, 0);
}

} // namespace
} // namespace desktop_testing
