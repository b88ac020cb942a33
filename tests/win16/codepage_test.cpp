#include "kernel/codepage.h"
#include "kernel/utf16.h"

#include <gtest/gtest.h>

using namespace win16;

namespace {

TEST(CodePageChoice, TheSwitchOverridesTheLocale) {
    struct {
        const char* env;
        const char* codeset;
        CodePage chosen;
    } const cases[] = {
        {"932", "UTF-8", CodePage::ShiftJis},
        {"65001", "SHIFT_JIS", CodePage::Utf8},
        {nullptr, "SHIFT_JIS", CodePage::ShiftJis},
        {nullptr, "sjis", CodePage::ShiftJis},
        {nullptr, "WINDOWS-31J", CodePage::ShiftJis},
        {nullptr, "UTF-8", CodePage::Utf8},
        {nullptr, "ANSI_X3.4-1968", CodePage::Utf8},
        {"1252", "SJIS", CodePage::ShiftJis}, // an unknown override is ignored rather than guessed at
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChooseCodePage(c.env, c.codeset), c.chosen)
            << (c.env ? c.env : "(none)") << " " << c.codeset;
}

TEST(CodePage, TheTestProcessHasTheCodePageItsTestAsksFor) {
    EXPECT_EQ(ActiveCodePage(), CodePage::Utf8);
    EXPECT_EQ(GetACP(), 65001u);
    EXPECT_FALSE(IsDBCSLeadByte(0x95));
}

TEST(LeadBytes, FollowShiftJis) {
    for (int b = 0; b < 256; ++b) {
        const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        EXPECT_EQ(IsLeadByte(CodePage::ShiftJis, static_cast<BYTE>(b)), lead) << b;
        EXPECT_FALSE(IsLeadByte(CodePage::Utf8, static_cast<BYTE>(b))) << b;
    }
    EXPECT_EQ(CharSize(CodePage::ShiftJis, "\x95\x5C", 0), 2u);
    EXPECT_EQ(CharSize(CodePage::ShiftJis, "a\x95", 1), 1u); // a lead byte at the very end
}

TEST(CutLength, EndsOnAWholeCharacterInUtf8AndAtTheByteInShiftJis) {
    const std::string a = "\xE3\x81\x82"; // あ
    const std::string smile = "\xF0\x9F\x98\x80";
    std::string twenty;
    for (int i = 0; i < 20; ++i)
        twenty += a;
    struct Case {
        CodePage cp;
        std::string text;
        std::size_t capacity;
        std::size_t kept;
    };
    const Case cases[] = {
        {CodePage::Utf8, "a" + twenty, 30, 28},   // 1: "a" and nine あ, not the lead of a tenth
        {CodePage::Utf8, "a" + twenty, 31, 31},   // 2: ten whole
        {CodePage::Utf8, "a" + twenty, 1000, 61}, // 3: it fits
        {CodePage::Utf8, "ab" + a, 4, 2},         // 4: the cut falls after the lead byte
        {CodePage::Utf8, "ab" + a, 3, 2},         // 5: ... and just before it
        {CodePage::Utf8, "x" + smile, 4, 1},      // 6: four bytes, cut after three
        {CodePage::Utf8, "x" + smile, 5, 5},
        {CodePage::Utf8, "\xC3\xA9t\xC3\xA9", 4, 3}, // 8: two-byte characters
        {CodePage::Utf8, "ab\xE3\x81", 10, 2},       // 9: a text cut before keeps no half character
        {CodePage::Utf8, "\x81\x82", 2, 2},          // 10: no character starts here: left as it is
        {CodePage::Utf8, "abc", 0, 0},
        {CodePage::ShiftJis, std::string(29, 'a') + "\x95\x5C", 30, 30}, // 12: the lead byte alone
        {CodePage::ShiftJis, "ab\x95", 10, 3},                           // 13: a cut made before is kept too
        {CodePage::ShiftJis, "a" + twenty, 30, 30},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(++number);
        EXPECT_EQ(CutLength(c.cp, c.text, c.capacity), c.kept);
    }
    // The active code page's cut, as the program's short strings make it.
    EXPECT_EQ(AnsiCutLength("a" + twenty, 30), 28u);
}

TEST(WholeCutLength, EndsOnAWholeCharacterInEveryCodePage) {
    struct Case {
        CodePage cp;
        std::string text;
        std::size_t capacity;
        std::size_t kept;
    };
    const Case cases[] = {
        {CodePage::ShiftJis, std::string(29, 'a') + "\x95\x5C", 30, 29}, // 表 does not fit whole
        {CodePage::ShiftJis, std::string(28, 'a') + "\x95\x5C", 30, 30}, // it does
        {CodePage::ShiftJis, ".\x83\x65\x83\x4C", 4, 3},                 // .テキ: the lead of キ goes
        {CodePage::ShiftJis, "\x83\x81\x83\x82.", 4, 4},                 // メモ fits exactly
        {CodePage::ShiftJis, "ab\x95", 10, 2},                           // a cut made before loses its lead
        {CodePage::ShiftJis, "\x95", 1, 0},
        {CodePage::ShiftJis, "\xB1\xB2\xB3\xB4", 3, 3}, // half-width katakana are single
        {CodePage::ShiftJis, "\x95\x5C\x95\x5C", 3, 2}, // a trail byte 0x5C is no character
        {CodePage::ShiftJis, "abc", 0, 0},
        {CodePage::Utf8, "ab\xE3\x81\x82", 4, 2}, // UTF-8 as CutLength
        {CodePage::Utf8, "ab\xE3\x81", 10, 2},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(++number);
        EXPECT_EQ(WholeCutLength(c.cp, c.text, c.capacity), c.kept);
    }
}

TEST(Conversion, RoundTripsJapaneseThroughShiftJis) {
    const std::string utf8 = "表計算ｿﾌﾄ－１（試作４号）";
    const auto sjis = FromUtf8(utf8, CodePage::ShiftJis);
    ASSERT_TRUE(sjis);
    EXPECT_EQ(sjis->substr(0, 2), "\x95\x5C");
    EXPECT_EQ(ToUtf8(*sjis, CodePage::ShiftJis), utf8);
}

TEST(Conversion, ATextThatCannotBeRepresentedIsAnErrorNotASubstitute) {
    EXPECT_FALSE(FromUtf8("caf\xC3\xA9 \xF0\x9F\x98\x80", CodePage::ShiftJis)); // an emoji
    EXPECT_FALSE(FromUtf8("\xC2\xA3", CodePage::ShiftJis)); // the pound sign has only a look-alike
    EXPECT_FALSE(ToUtf8("\x81", CodePage::ShiftJis));       // a cut character
    EXPECT_FALSE(ToUtf8("\xFF\xFE", CodePage::Utf8));       // not UTF-8
    EXPECT_FALSE(FromUtf8("\xC0\xAF", CodePage::Utf8));     // overlong '/'
    EXPECT_FALSE(FromUtf8("\xED\xA0\x80", CodePage::Utf8)); // a surrogate
    EXPECT_EQ(ToUtf8(std::string("a\0b", 3), CodePage::ShiftJis), std::string("a\0b", 3));
}

// UTF-16 code units (little-endian) and the WTF-8 they are kept as.
TEST(Utf16, EveryCodeUnitSequenceComesBackAsItWas) {
    using namespace std::string_literals;
    struct {
        const char* what;
        std::string units; // little-endian
        std::string wtf8;
    } const cases[] = {
        {"ASCII", "a\0=\0"s, "a="},
        {"two bytes in UTF-8", "\xE9\0"s, "\xC3\xA9"},
        {"three bytes", "\x68\x88"s, "\xE8\xA1\xA8"},                  // U+8868
        {"a surrogate pair", "\x3D\xD8\x00\xDE"s, "\xF0\x9F\x98\x80"}, // U+1F600
        {"a lone high surrogate", "\x3D\xD8"s + "a\0"s, "\xED\xA0\xBD"s + "a"},
        {"a lone low surrogate", "\x00\xDE"s, "\xED\xB8\x80"},
        {"pair order reversed", "\x00\xDE\x3D\xD8"s, "\xED\xB8\x80\xED\xA0\xBD"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeUtf16(c.units, ByteOrder::LittleEndian), c.wtf8) << c.what;
        EXPECT_EQ(EncodeUtf16(c.wtf8, ByteOrder::LittleEndian), c.units) << c.what;
        std::string swapped = c.units;
        for (std::size_t i = 0; i + 1 < swapped.size(); i += 2)
            std::swap(swapped[i], swapped[i + 1]);
        EXPECT_EQ(DecodeUtf16(swapped, ByteOrder::BigEndian), c.wtf8) << c.what;
        EXPECT_EQ(EncodeUtf16(c.wtf8, ByteOrder::BigEndian), swapped) << c.what;
    }
}

TEST(Utf16, ABrokenUtf8ByteBecomesTheReplacementCharacter) {
    using namespace std::string_literals;
    EXPECT_EQ(EncodeUtf16("a\x80"s, ByteOrder::LittleEndian), "a\0\xFD\xFF"s);
    EXPECT_EQ(EncodeUtf16("\xE8\xA1"s, ByteOrder::LittleEndian), "\xFD\xFF\xFD\xFF"s); // cut short
    EXPECT_EQ(EncodeUtf16("\xF8"s, ByteOrder::BigEndian), "\xFF\xFD"s);
}

} // namespace
