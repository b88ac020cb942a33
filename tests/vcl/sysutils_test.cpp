#include "kernel/codepage.h"
#include "sysutils.h"

#include <gtest/gtest.h>

using namespace vcl;

namespace {

struct FileNameCase {
    const char* name;
    const char* path;
    const char* fileName;
    const char* withIni;
    const char* extension;
};

// 1: folder and name; 2: a dot in a folder is not an extension; 3: no folder; 4: no extension;
// 5: a trailing delimiter; 6: hidden file; 7: root.
const FileNameCase fileNameCases[] = {
    {"/usr/bin/gedit", "/usr/bin/", "gedit", "/usr/bin/gedit.ini", ""},
    {"/opt/apps.v2/zarvowin", "/opt/apps.v2/", "zarvowin", "/opt/apps.v2/zarvowin.ini", ""},
    {"NOTEPAD.EXE", "", "NOTEPAD.EXE", "NOTEPAD.ini", ".EXE"},
    {"/opt/zarvo/zarvowin.bin", "/opt/zarvo/", "zarvowin.bin", "/opt/zarvo/zarvowin.ini", ".bin"},
    {"/home/user/docs/", "/home/user/docs/", "", "/home/user/docs/.ini", ""},
    {"/home/user/.profile", "/home/user/", ".profile", "/home/user/.ini", ".profile"},
    {"/", "/", "", "/.ini", ""},
    {"/srv/v1.0/notes.tar.gz", "/srv/v1.0/", "notes.tar.gz", "/srv/v1.0/notes.tar.ini", ".gz"},
};

TEST(FileNameParts, SplitAtTheLastSlash) {
    for (const FileNameCase& c : fileNameCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ExtractFilePath(c.name), c.path);
        EXPECT_EQ(ExtractFileName(c.name), c.fileName);
        EXPECT_EQ(ChangeFileExt(c.name, ".ini"), c.withIni);
        EXPECT_EQ(ExtractFileExt(c.name), c.extension);
    }
}

TEST(FileNameParts, BackslashAndColonAreNoDelimitersHere) {
    EXPECT_EQ(ExtractFilePath("C:\\WINDOWS\\NOTEPAD.EXE"), "");
    EXPECT_EQ(ExtractFileName("A:SETUP.EXE"), "A:SETUP.EXE");
    EXPECT_EQ(ChangeFileExt("/tmp/a:b", ".ini"), "/tmp/a:b.ini");
}

class FileNamePartsCp932 : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(win16::ActiveCodePage(), win16::CodePage::ShiftJis); }
};

// "表" is 0x95 0x5C and "ソ" is 0x83 0x5C: their trail bytes are backslashes. "ー" (0x81 0x5B) and
// "＼" (0x81 0x5F) are more lead bytes followed by ASCII punctuation. None of them ends a folder,
// and a lead byte before '.' or '/' (impossible in valid text, but possible in a cut one) is stepped
// over with its trail byte.
TEST_F(FileNamePartsCp932, TrailBytesAreNeverDelimiters) {
    const std::string folder = "/tmp/\x95\x5C\x8C\x76/";
    EXPECT_EQ(ExtractFilePath(folder + "a.txt"), folder);
    EXPECT_EQ(ExtractFileName(folder + "\x83\x5C\x83\x74\x83\x67"), "\x83\x5C\x83\x74\x83\x67");
    EXPECT_EQ(ChangeFileExt("/tmp/\x95\x5C", ".ini"), "/tmp/\x95\x5C.ini");
    // 0x81 0x2E would be a lead byte and a '.' if the text were cut mid-character: not an extension.
    EXPECT_EQ(ChangeFileExt("/tmp/a\x81.b", ".ini"), "/tmp/a\x81.b.ini");
    EXPECT_EQ(ExtractFilePath("/tmp/a\x81/b"), "/tmp/");
    EXPECT_EQ(ExtractFileExt("/tmp/a\x81.b"), "");
    EXPECT_EQ(ExtractFileExt("/tmp/\x95\x5C.txt"), ".txt");
}

struct IntCase {
    const char* text;
    std::int32_t value;
};

TEST(StrToInt, AcceptsBlanksSignsAndTheWholeRange) {
    const IntCase cases[] = {
        {"-26", -26},
        {"   -26", -26},
        {"\t7", 7},
        {"+5", 5},
        {"65510", 65510},
        {"0", 0},
        {"-0", 0},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"0000000000012", 12},
    };
    for (const IntCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StrToInt(c.text), c.value);
    }
}

TEST(StrToInt, RefusesEverythingElseWithTheStoredText) {
    const char* bad[] = {"",
                         " ",
                         "-",
                         "+-1",
                         "12 ",
                         "1.5",
                         "0x10",
                         "abc",
                         "2147483648",
                         "-2147483649",
                         "99999999999999999999",
                         "1e3",
                         "- 1"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        try {
            StrToInt(text);
            ADD_FAILURE() << "no error";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message, std::string("'") + text + "' は整数ではありません");
        }
    }
}

TEST(IntToStr, WritesSignedDecimalWithoutLeadingZeros) {
    EXPECT_EQ(IntToStr(-26), "-26");
    EXPECT_EQ(IntToStr(0), "0");
    EXPECT_EQ(IntToStr(466), "466");
}

TEST(Ansi, LiteralsPassUnchangedInUtf8) {
    EXPECT_EQ(Ansi("ﾗﾝﾁｬｰ"), "ﾗﾝﾁｬｰ");
}

class AnsiCp932 : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(win16::ActiveCodePage(), win16::CodePage::ShiftJis); }
};

TEST_F(AnsiCp932, LiteralsArriveInShiftJis) {
    // Half-width katakana take one byte, the full-width hyphen-minus of the menu captions two.
    EXPECT_EQ(Ansi("ﾗﾝﾁｬｰ"), "\xD7\xDD\xC1\xAC\xB0");
    EXPECT_EQ(Ansi("－"), "\x81\x7C");
    try {
        StrToInt("x");
        ADD_FAILURE();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message,
                  "'x' \x82\xCD\x90\xAE\x90\x94\x82\xC5\x82\xCD\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1");
    }
}

} // namespace
