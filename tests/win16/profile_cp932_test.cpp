// Settings files in code page 932 (these suites run in a process with ZARVO_CODEPAGE=932): the file
// as the original platform wrote it, and the double-byte traps of matching and headers.
#include "kernel/codepage.h"
#include "profile_test_files.h"

#include <gtest/gtest.h>

using namespace profile_test;

namespace {

const fs::path kFixture = fs::path(ZARVO_FIXTURES) / "original-cp932.ini";

// Shift-JIS texts, spelled out so the expected bytes are plain to see.
constexpr const char* kHyokeisanSoft = "\x95\x5C\x8C\x76\x8E\x5A\x83\x5C\x83\x74\x83\x67"; // 表計算ソフト
constexpr const char* kWaapuroHalfWidth = "\xDC\xB0\xCC\xDF\xDB";                          // ﾜｰﾌﾟﾛ
constexpr const char* kMemochou = "\x83\x81\x83\x82\x92\xA0";                              // メモ帳
constexpr const char* kBrowser = "\x83\x75\x83\x89\x83\x45\x83\x55";                       // ブラウザ
constexpr const char* kMemo = "\x83\x81\x83\x82";                                          // メモ
constexpr const char* kWaado = "\x83\x8F\x81\x5B\x83\x68";                                 // ワード

struct FixtureValue {
    const char* section;
    const char* key;
    const char* expected;
};

const FixtureValue kFixtureValues[] = {
    {"CONFIG", "ONTOP", "0"},
    {"CONFIG", "TOP", "-26"},
    {"config", "left", "-3"},
    {"CONFIG", "EDITER", "C:\\WINDOWS\\NOTEPAD.EXE"},
    {"RUN1", "Title", kHyokeisanSoft},
    {"RUN1", "File", "C:\\EXCEL\\EXCEL.EXE"},
    {"RUN2", "Title", ""},
    {"RUN3", "Title", kWaapuroHalfWidth},
    {"RUN3", "File", "C:\\WINWORD\\WINWORD.EXE"},
    {".TXT", "Title1", kMemochou},
    {".txt", "FILE1", "NOTEPAD.EXE"},
    {".TXT", "Title2", ""},
    {".HTM", "Title1", kBrowser},
    {".HTM", "File1", "C:\\NETSCAPE\\NETSCAPE.EXE"},
    {"RUN4", "Title", "(default)"},
    {".TXT", "Title3", "(default)"},
};

TEST(ProfileFixtureCp932, ReadsTheFileOfTheOriginalPlatform) {
    for (const FixtureValue& v : kFixtureValues)
        EXPECT_EQ(Read(v.section, v.key, kFixture), v.expected) << v.section << "/" << v.key;
}

// Replaces the one occurrence of `from` in `text`.
std::string ReplaceOnce(std::string text, std::string_view from, std::string_view to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, text.npos) << from;
    EXPECT_EQ(text.find(from, at + 1), text.npos) << from;
    if (at != text.npos) text.replace(at, from.size(), to);
    return text;
}

TEST(ProfileFixtureCp932, ARewriteKeepsEveryUntouchedLineAndCrlf) {
    ScratchDir dir;
    const fs::path file = dir / "zarvowin.ini";
    const std::string original = ReadBytes(kFixture);
    ASSERT_FALSE(original.empty());
    WriteBytes(file, original);

    ASSERT_TRUE(Write("RUN2", "Title", kMemo, file));                      // change a key
    ASSERT_TRUE(Write("RUN1", "Title", "\x83\x5C\x83\x74\x83\x67", file)); // a value with trail bytes 0x5C
    ASSERT_TRUE(Write("RUN3", "Param", "-n", file));                       // add a key before a blank line
    ASSERT_TRUE(Write(".TXT", "Title3", kWaado, file));                    // add a key right before a header
    ASSERT_TRUE(Write(".DOC", "Title1", kWaado, file));                    // add a section

    std::string expected =
        ReplaceOnce(original, "[RUN2]\r\nTitle=\r\n", std::string("[RUN2]\r\nTitle=") + kMemo + "\r\n");
    expected = ReplaceOnce(expected, std::string("Title=") + kHyokeisanSoft + "\r\n",
                           "Title=\x83\x5C\x83\x74\x83\x67\r\n");
    expected = ReplaceOnce(expected, "File=C:\\WINWORD\\WINWORD.EXE\r\n",
                           "File=C:\\WINWORD\\WINWORD.EXE\r\nParam=-n\r\n");
    expected =
        ReplaceOnce(expected, "File2=\r\n[.HTM]", std::string("File2=\r\nTitle3=") + kWaado + "\r\n[.HTM]");
    expected += std::string("\r\n[.DOC]\r\nTitle1=") + kWaado + "\r\n";
    EXPECT_EQ(ReadBytes(file), expected);

    EXPECT_EQ(Read("RUN1", "Title", file), "\x83\x5C\x83\x74\x83\x67");
    EXPECT_EQ(Read("RUN2", "Title", file), kMemo);
    EXPECT_EQ(Read(".doc", "title1", file), kWaado);
    EXPECT_EQ(Read("RUN3", "Title", file), kWaapuroHalfWidth);
}

struct FoldCase {
    int number;
    const char* rule;
    const char* file;
    const char* section;
    const char* key;
    const char* expected;
};

// ア is 83 41 and ヂ is 83 61: their trail bytes are 'A' and 'a'. Folding bytes blindly would make
// the two one name.
const FoldCase kFoldCases[] = {
    {1, "a trail 'A' does not match a trail 'a'", "[\x83\x41]\r\nk=A\r\n", "\x83\x61", "k", "(default)"},
    {2, "a trail 'a' does not match a trail 'A'", "[\x83\x61]\r\nk=a\r\n", "\x83\x41", "k", "(default)"},
    {3, "the twin finds its own section", "[\x83\x41]\r\nk=A\r\n[\x83\x61]\r\nk=a\r\n", "\x83\x61", "k", "a"},
    {4, "...and the other its own", "[\x83\x61]\r\nk=a\r\n[\x83\x41]\r\nk=A\r\n", "\x83\x41", "K", "A"},
    {5, "keys: trail bytes do not fold", "[s]\r\n\x83\x41=A\r\n", "s", "\x83\x61", "(default)"},
    {6, "keys: the twin finds its own key", "[s]\r\n\x83\x41=A\r\n\x83\x61=a\r\n", "S", "\x83\x61", "a"},
    {7, "single-byte letters around still fold", "[Run\x83\x41x]\r\nk=v\r\n", "rUN\x83\x41X", "k", "v"},
    {8, "half-width katakana are single bytes, not letters", "[\xB1]\r\nk=v\r\n", "\xB1", "k", "v"},
};

class ProfileFoldingCp932 : public testing::TestWithParam<FoldCase> {};

TEST_P(ProfileFoldingCp932, NeverFoldsATrailByte) {
    const FoldCase& c = GetParam();
    ScratchDir dir;
    const fs::path file = dir / "fold.ini";
    WriteBytes(file, c.file);
    EXPECT_EQ(Read(c.section, c.key, file), c.expected) << "case " << c.number << ": " << c.rule;
}

INSTANTIATE_TEST_SUITE_P(Rules, ProfileFoldingCp932, testing::ValuesIn(kFoldCases),
                         [](const auto& info) { return "Case" + std::to_string(info.param.number); });

TEST(ProfileFoldingCp932, AWriteToTheTwinAddsASection) {
    ScratchDir dir;
    const fs::path file = dir / "fold.ini";
    WriteBytes(file, "[\x83\x41]\r\nk=A\r\n");
    ASSERT_TRUE(Write("\x83\x61", "k", "a", file));
    EXPECT_EQ(ReadBytes(file), "[\x83\x41]\r\nk=A\r\n\r\n[\x83\x61]\r\nk=a\r\n");
}

// ゾ is 83 5D: its trail byte is `]`.
TEST(ProfileHeadersCp932, ATrailByteIsNoClosingBracket) {
    ScratchDir dir;
    const fs::path file = dir / "brackets.ini";
    WriteBytes(file, "[\x83\x5D]\x83\x5D\r\nk=1\r\n[a]\r\n[\x83\x5Dx\r\nk=2\r\n");
    EXPECT_EQ(Read("\x83\x5D", "k", file), "1");
    // "[ゾx" has no `]` of its own, so it is no header and its key still belongs to [a].
    EXPECT_EQ(Read("a", "k", file), "2");
    EXPECT_EQ(Read("\x83", "k", file), "(default)");
}

TEST(ProfileHeadersCp932, NamesWithTrailBracketsAreWrittenAndRefusedOnlyForRealOnes) {
    ScratchDir dir;
    const fs::path file = dir / "brackets.ini";
    EXPECT_TRUE(Write("\x83\x5D", "\x81\x5B", kHyokeisanSoft, file)); // [ゾ] ー=表計算ソフト
    EXPECT_EQ(ReadBytes(file), std::string("[\x83\x5D]\n\x81\x5B=") + kHyokeisanSoft + "\n");
    EXPECT_EQ(Read("\x83\x5D", "\x81\x5B", file), kHyokeisanSoft);

    const std::string before = ReadBytes(file);
    EXPECT_FALSE(Write("\x83\x5D]", "k", "v", file)); // a real `]` after the double-byte one
    EXPECT_FALSE(Write("ab\x83", "k", "v", file));    // ends in a lead byte: would swallow the `]`
    EXPECT_FALSE(Write("s", "\x83\x5D=", "v", file));
    EXPECT_EQ(ReadBytes(file), before);
}

TEST(ProfileEncodingCp932, AUtf8FileIsConvertedBothWays) {
    ScratchDir dir;
    const fs::path file = dir / "utf8.ini";
    // [設定] タイトル=表計算, in UTF-8 behind its byte-order mark.
    const std::string body = "[\xE8\xA8\xAD\xE5\xAE\x9A]\r\n\xE3\x82\xBF\xE3\x82\xA4\xE3\x83\x88\xE3\x83\xAB="
                             "\xE8\xA1\xA8\xE8\xA8\x88\xE7\xAE\x97\r\nEmoji=\xF0\x9F\x98\x80\r\n";
    WriteBytes(file, "\xEF\xBB\xBF" + body);
    const char* section = "\x90\xDD\x92\xE8";               // 設定
    const char* title = "\x83\x5E\x83\x43\x83\x67\x83\x8B"; // タイトル
    EXPECT_EQ(Read(section, title, file), "\x95\x5C\x8C\x76\x8E\x5A");
    // No substitute for what code page 932 lacks.
    EXPECT_EQ(Read(section, "Emoji", file), "(default)");

    ASSERT_TRUE(Write(section, kMemo, kMemo, file));
    EXPECT_EQ(ReadBytes(file),
              "\xEF\xBB\xBF" + body + "\xE3\x83\xA1\xE3\x83\xA2=\xE3\x83\xA1\xE3\x83\xA2\r\n");
    // Shift-JIS that is cut in the middle of a character cannot be converted: refused.
    EXPECT_FALSE(Write(section, "k", "\x95", file));
}

TEST(ProfileEncodingCp932, AUtf16FileIsConvertedBothWays) {
    ScratchDir dir;
    const fs::path file = dir / "utf16.ini";
    // FF FE, then "[設定]\nK=表\n" in UTF-16 LE.
    const std::string before("\xFF\xFE[\0\x2D\x8A\x9A\x5B]\0\n\0K\0=\0\x68\x88\n\0", 20);
    WriteBytes(file, before);
    EXPECT_EQ(Read("\x90\xDD\x92\xE8", "k", file), "\x95\x5C");
    ASSERT_TRUE(Write("\x90\xDD\x92\xE8", "M", kMemo, file));
    EXPECT_EQ(ReadBytes(file), before + std::string("M\0=\0\xE1\x30\xE2\x30\n\0", 10));
}

} // namespace
