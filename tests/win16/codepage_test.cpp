#include "kernel/codepage.h"

#include <gtest/gtest.h>

using namespace win16;

namespace {

TEST(CodePageChoice, EnvironmentOverridesTheLocale) {
    EXPECT_EQ(ChooseCodePage("932", "UTF-8"), CodePage::ShiftJis);
    EXPECT_EQ(ChooseCodePage("65001", "SHIFT_JIS"), CodePage::Utf8);
    EXPECT_EQ(ChooseCodePage(nullptr, "SHIFT_JIS"), CodePage::ShiftJis);
    EXPECT_EQ(ChooseCodePage(nullptr, "sjis"), CodePage::ShiftJis);
    EXPECT_EQ(ChooseCodePage(nullptr, "WINDOWS-31J"), CodePage::ShiftJis);
    EXPECT_EQ(ChooseCodePage(nullptr, "UTF-8"), CodePage::Utf8);
    EXPECT_EQ(ChooseCodePage(nullptr, "ANSI_X3.4-1968"), CodePage::Utf8);
    // An unknown override is ignored rather than guessed at.
    EXPECT_EQ(ChooseCodePage("1252", "SJIS"), CodePage::ShiftJis);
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

} // namespace
