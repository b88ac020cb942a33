// Settings files with a byte-order mark: read in their encoding, written back in it, mark kept.
#include "profile_test_files.h"

#include <gtest/gtest.h>

using namespace profile_test;

namespace {

// Splits each unit by shifting, so the bytes do not depend on the host's byte order. U+1F600
// arrives as the units D83D DE00, and each is swapped on its own: big-endian gives D8 3D DE 00,
// little-endian 3D D8 00 DE.
std::string Utf16(std::u16string_view text, bool bigEndian) {
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t unit : text) {
        const auto high = static_cast<char>(unit >> 8);
        const auto low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

class ProfileEncoding : public testing::Test {
protected:
    // Must stay declared before file_, whose initializer uses it.
    ScratchDir dir_;
    fs::path file_ = dir_ / "encoded.ini";
};

TEST_F(ProfileEncoding, AUtf8FileKeepsItsMark) {
    // The mark does not become part of the first header.
    WriteBytes(file_, "\xEF\xBB\xBF[a]\r\nk=\xE8\xA1\xA8\r\n");
    EXPECT_EQ(Read("a", "k", file_), "\xE8\xA1\xA8");
    ASSERT_TRUE(Write("a", "m", "\xE3\x83\xA1", file_));
    ASSERT_TRUE(Write("b", "k", "v", file_));
    // The new key follows the last one of its section, and the new section gets a blank line
    // before it, all with the file's own CRLF.
    EXPECT_EQ(ReadBytes(file_), "\xEF\xBB\xBF[a]\r\nk=\xE8\xA1\xA8\r\nm=\xE3\x83\xA1\r\n\r\n[b]\r\nk=v\r\n");
}

TEST_F(ProfileEncoding, AValueThatIsNoUtf8GivesTheDefault) {
    WriteBytes(file_, "\xEF\xBB\xBF[a]\nk=\xFF\xFE\x80\nok=1\n");
    EXPECT_EQ(Read("a", "k", file_), "(default)");
    EXPECT_EQ(Read("a", "ok", file_), "1");
    // ...and a write of another key leaves that line as it is.
    ASSERT_TRUE(Write("a", "ok", "2", file_));
    EXPECT_EQ(ReadBytes(file_), "\xEF\xBB\xBF[a]\nk=\xFF\xFE\x80\nok=2\n");
}

class ProfileUtf16 : public ProfileEncoding, public testing::WithParamInterface<bool> {};

TEST_P(ProfileUtf16, IsReadAndWrittenInItsByteOrder) {
    const bool bigEndian = GetParam();
    WriteBytes(file_, Utf16(u"[設定]\r\nタイトル = \"表計算\"\r\nK=\U0001F600\r\n", bigEndian));
    // Names and values are passed as UTF-8 whatever the file's encoding. The blanks around '=' and
    // the quotes are not part of the value.
    EXPECT_EQ(Read("\xE8\xA8\xAD\xE5\xAE\x9A", "\xE3\x82\xBF\xE3\x82\xA4\xE3\x83\x88\xE3\x83\xAB", file_),
              "\xE8\xA1\xA8\xE8\xA8\x88\xE7\xAE\x97");
    EXPECT_EQ(Read("\xE8\xA8\xAD\xE5\xAE\x9A", "k", file_), "\xF0\x9F\x98\x80"); // a surrogate pair

    ASSERT_TRUE(Write("\xE8\xA8\xAD\xE5\xAE\x9A", "K", "\xE3\x83\xA1", file_));
    ASSERT_TRUE(Write("new", "x", "\xF0\x9F\x98\x81", file_));
    EXPECT_EQ(ReadBytes(file_),
              Utf16(u"[設定]\r\nタイトル = \"表計算\"\r\nK=メ\r\n\r\n[new]\r\nx=\U0001F601\r\n", bigEndian));
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, ProfileUtf16, testing::Values(false, true),
                         [](const auto& info) { return info.param ? "BigEndian" : "LittleEndian"; });

TEST_F(ProfileEncoding, BrokenUtf16OnUntouchedLinesComesBackUnchanged) {
    // An unpaired surrogate on one line, and an odd last byte.
    std::string before = Utf16(u"[a]\nbad=", false);
    // D800 stands alone before the line break. The digit is written \x31 because "\01" would be
    // read as a single octal escape.
    before += std::string("\x00\xD8", 2) + std::string("\n\0k\0=\0\x31\0\n\0", 10) + "\x7F";
    WriteBytes(file_, before);
    EXPECT_EQ(Read("a", "bad", file_), "(default)");
    EXPECT_EQ(Read("a", "k", file_), "1");
    ASSERT_TRUE(Write("a", "k", "2", file_));
    // Counted from the end: the odd byte, the two bytes of the line break, the high byte of '1',
    // then its low byte, the fifth. Everything else must stay equal.
    before[before.size() - 5] = '2';
    EXPECT_EQ(ReadBytes(file_), before);
}

} // namespace
