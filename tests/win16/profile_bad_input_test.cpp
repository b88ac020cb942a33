// Damaged settings files: reads give what can be read and never crash, and a write changes only
// the line it must.
#include "profile_test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace profile_test;

namespace {

// The standard fixes the sequence of mt19937 for a given seed, so the same call gives the same
// bytes on each run and platform, and a failure can be repeated. The size must be at least 1, as
// the first byte is overwritten.
std::string Garbage(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(random() & 0xFF);
    bytes[0] = 'g'; // not a byte-order mark
    return bytes;
}

struct BadFile {
    const char* name;
    std::string bytes;
};

// The list is built anew at each call. The test and its name both look entries up by index, so the
// order and the bytes must come out the same each time. Texts with NUL bytes in them need an
// explicit length, or they would end at the first one.
std::vector<BadFile> BadFiles() {
    return {
        {"BinaryGarbage", Garbage(64 << 10, 1)},
        {"NulBytes", std::string("\0\0[a]\0\n\0=\0\n\0", 12)},
        {"OneMegabyteLine", std::string(1 << 20, 'x')},
        {"OneMegabyteUnclosedHeader", "[" + std::string(1 << 20, 'x')},
        {"OneMegabyteValue", "[a]\nk=" + std::string(1 << 20, 'v')},
        {"NoFinalLineEnding", "[a]\nk=v"},
        {"LoneBracket", "["},
        {"BracketsOnSeparateLines", "[\n]\n"},
        {"BracketsReversed", "]]]][[[["},
        {"OnlyEquals", "="},
        {"OnlyCarriageReturns", "\r\r\r"},
        {"MixedBreaks", "\r\n\n\r\r\n"},
        {"InvalidUtf8", "\xC3\x28[a]\n\xE2\x82k=v\n"},
        {"Utf8MarkOnly", "\xEF\xBB\xBF"},
        {"Utf16MarkOnly", "\xFF\xFE"},
        {"Utf16BigEndianMarkOnly", "\xFE\xFF"},
    };
}

// The parameter is an index into BadFiles() and not the bytes, some of which run to a megabyte.
class ProfileBadInput : public testing::TestWithParam<std::size_t> {};

TEST_P(ProfileBadInput, ReadsWhatItCanAndAWriteOnlyAddsToIt) {
    const BadFile bad = BadFiles()[GetParam()];
    ScratchDir dir;
    const fs::path file = dir / "bad.ini";
    WriteBytes(file, bad.bytes);
    for (const char* section : {"a", "", "[", "x"})
        for (const char* key : {"k", "", "="})
            (void)ReadProfile(section, key, file, 300); // gives something or the default, never a crash

    // None of the files has this section, so the write has to add it and has no reason to touch
    // the old bytes.
    ASSERT_TRUE(Write("zarvo section", "key", "value", file)) << bad.name;
    const std::string after = ReadBytes(file);
    ASSERT_GE(after.size(), bad.bytes.size()) << bad.name;
    // The old content must be an exact prefix of the new one. Comparing inside EXPECT_TRUE keeps
    // up to a megabyte of bytes out of a failure message.
    EXPECT_TRUE(std::string_view(after).substr(0, bad.bytes.size()) == bad.bytes)
        << bad.name << ": old bytes lost";
    EXPECT_EQ(Read("zarvo section", "key", file), "value") << bad.name;
}

// The end of the range is excluded, so the indexes run from 0 to the last entry.
INSTANTIATE_TEST_SUITE_P(Files, ProfileBadInput, testing::Range<std::size_t>(0, BadFiles().size()),
                         [](const auto& info) { return BadFiles()[info.param].name; });

TEST(ProfileDamage, NulBytesInASectionStayAndEndAValue) {
    ScratchDir dir;
    const fs::path file = dir / "nul.ini";
    // The length of 19 counts the NUL bytes, including the one at the end. The value of z stands
    // at index 16: 8 bytes up to the first key, 6 for its line, then "z=".
    const std::string before("[a]\n\0\0\0\nk=v\0w\nz=1\n\0", 19);
    WriteBytes(file, before);
    EXPECT_EQ(Read("a", "k", file), "v");
    ASSERT_TRUE(Write("a", "z", "2", file));
    std::string expected = before;
    expected[16] = '2';
    EXPECT_EQ(ReadBytes(file), expected);
}

TEST(ProfileDamage, AHugeLineDoesNotStopTheKeysAroundIt) {
    ScratchDir dir;
    const fs::path file = dir / "huge.ini";
    const std::string junk = Garbage(1 << 20, 7);
    // Line ends, brackets, equals signs and NULs become blanks, so the junk is one single line
    // that can be neither a header nor a key, nor end a value early.
    std::string clean = junk;
    std::replace(clean.begin(), clean.end(), '\n', ' ');
    std::replace(clean.begin(), clean.end(), '\r', ' ');
    std::replace(clean.begin(), clean.end(), '[', ' ');
    std::replace(clean.begin(), clean.end(), '=', ' ');
    std::replace(clean.begin(), clean.end(), '\0', ' ');
    const std::string before = "[a]\n" + clean + "\nk=1\n[b]\nm=2\nhuge=" + clean + "\n";
    WriteBytes(file, before);
    EXPECT_EQ(Read("a", "k", file), "1");
    EXPECT_EQ(Read("b", "m", file), "2");
    // A size of 256 gives 255 characters, since one place goes to the terminating NUL.
    EXPECT_EQ(ReadProfile("b", "huge", file, 256).count, 255);

    ASSERT_TRUE(Write("a", "k", "9", file));
    std::string expected = before;
    // The 4 bytes of "[a]" with its line end, the junk, then 3 for the line end and "k=". The new
    // value is as long as the old, so this single byte is all that may differ.
    expected[4 + clean.size() + 3] = '9';
    EXPECT_EQ(ReadBytes(file), expected);
}

} // namespace
