// The startup-notification messages as the desktop reads them: the quoting of values, their
// bound, the 20-byte pieces of the client messages, and the startup id.
#include "startup_notification.h"

#include <gtest/gtest.h>

using vcl::qt::StartupId;
using vcl::qt::StartupMessage;
using vcl::qt::StartupMessagePieces;

namespace {

TEST(StartupMessage, QuotesWhatNeedsItAndNothingElse) {
    struct Case {
        std::string value;
        std::string written;
    };
    const Case cases[] = {
        {"gedit", "gedit"},
        {"テキスト エディター", "\"テキスト エディター\""},
        {"", "\"\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"C:\\x", "\"C:\\\\x\""},
        {"two\nlines\x1b", "\"two lines \""}, // control characters never reach the desktop
    };
    for (const Case& c : cases)
        EXPECT_EQ(StartupMessage("new", {{"NAME", c.value}}), "new: NAME=" + c.written) << c.value;
    EXPECT_EQ(StartupMessage("new", {{"ID", "a_TIME5"}, {"SCREEN", "0"}}), "new: ID=a_TIME5 SCREEN=0");
    EXPECT_EQ(StartupMessage("remove", {{"ID", "a"}}), "remove: ID=a");
}

TEST(StartupMessage, AHugeNameIsCutOnAWholeCharacter) {
    std::string name;
    for (int i = 0; i < 10000; ++i)
        name += "字"; // three bytes each
    const std::string message = StartupMessage("new", {{"NAME", name}});
    EXPECT_EQ(message, "new: NAME=" + name.substr(0, 510)); // 170 whole characters, 512 would cut one
    EXPECT_LT(StartupMessagePieces(message).size(), 30u);
}

TEST(StartupMessage, GoesInPiecesOfTwentyBytesWithItsClosingNul) {
    const std::string message = "new: ID=0123456789abcdefghijKLMNOP"; // 34 bytes
    const auto pieces = StartupMessagePieces(message);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(std::string(pieces[0].data(), 20), message.substr(0, 20));
    EXPECT_EQ(std::string(pieces[1].data(), 20), message.substr(20) + std::string(6, '\0'));
    // A text of exactly 20 bytes needs a second piece for its NUL.
    const auto exact = StartupMessagePieces(std::string(20, 'x'));
    ASSERT_EQ(exact.size(), 2u);
    EXPECT_EQ(std::string(exact[1].data(), 20), std::string(20, '\0'));
}

TEST(StartupId, NamesTheLaunchAndEndsInItsTime) {
    EXPECT_EQ(StartupId("zarvowin", 4242, "host.example", "gedit", 3, 123456),
              "zarvowin-4242-host.example-gedit-3_TIME123456");
    // Whatever the names hold, the id stays one word of plain characters.
    EXPECT_EQ(StartupId("zar vowin", 1, "ホスト", "my \"tool\"=1", 1, 0),
              "zar_vowin-1-_________-my__tool__1-1_TIME0");
}

} // namespace
