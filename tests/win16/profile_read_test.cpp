// GetPrivateProfileString over real files: the matching rules as a numbered table, then buffer
// sizes, defaults and missing files.
#include "profile_test_files.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace profile_test;

namespace {

// Feeds settings files, written byte for byte into a scratch folder, to the read function and
// compares the text, the returned count and the bytes left on disk. The numbered rows go through
// one parameterized body, each with a file of its own. The fixture tests share a small file with a
// six-letter value and vary one thing at a time: the size, the default, the path or a null name.
// Calls that need a null pointer, a size below one or embedded NULs go straight to the function,
// because ReadProfile returns text only up to the first NUL.
struct ReadCase {
    int number;
    const char* rule;
    // A view with its own length, so that a row can hold a NUL byte: row 35 passes 12 bytes, and a
    // plain C string would end after `ab`.
    std::string_view file;
    const char* section;
    const char* key;
    // Compared as text only, so no row's file may hold this very string as a value.
    const char* expected; // "(default)" when the default must come back
};

// Numbers must stay unique, since they become the test names. Rows 12 and 13 belong together:
// `[A]` folds to `[a]`, so the search stops at the first section, which has `x` but not `k`. Rows
// 33 and 34 do too: the first asks with other bytes for a non-ASCII letter and misses, the second
// changes only `t` and `k` and matches.
const ReadCase kReadCases[] = {
    {1, "exact names", "[a]\nk=v\n", "a", "k", "v"},
    {2, "section and key fold ASCII case", "[SeCt]\nKeY=v\n", "sEcT", "kEy", "v"},
    {3, "blanks around names, `=` and value", "  [ a b ]  \n  k  =  v w  \n", "a b", "k", "v w"},
    {4, "tabs are blanks too", "[a]\n\tk\t=\tv\t\n", "a", "k", "v"},
    {5, "blanks around the asked names", "[a]\nk=v\n", " a\t", "\tk ", "v"},
    {6, "double quotes stripped, inner blanks kept", "[a]\nk=\"  v \"\n", "a", "k", "  v "},
    {7, "single quotes stripped", "[a]\nk='v'\n", "a", "k", "v"},
    {8, "only one pair of quotes", "[a]\nk=\"\"v\"\"\n", "a", "k", "\"v\""},
    {9, "unmatched quotes kept", "[a]\nk=\"v'\n", "a", "k", "\"v'"},
    {10, "a lone quote is kept", "[a]\nk=\"\n", "a", "k", "\""},
    {11, "first of duplicate keys", "[a]\nk=1\nK=2\n", "a", "k", "1"},
    {12, "first of duplicate sections, entirely", "[a]\nx=1\n[b]\n[A]\nk=2\n", "a", "k", "(default)"},
    {13, "keys of the first duplicate section", "[a]\nx=1\n[b]\n[A]\nk=2\n", "a", "x", "1"},
    {14, "header up to its last `]`", "[a]b]\nk=v\n", "a]b", "k", "v"},
    {15, "text after the header's `]`", "[a] ; note\nk=v\n", "a", "k", "v"},
    {16, "blanks before a header", "  \t[a]\nk=v\n", "a", "k", "v"},
    {17, "a comment never matches", "[a]\n;k=v\n", "a", "k", "(default)"},
    {18, "an indented comment never matches", "[a]\n  ;k=v\n", "a", ";k", "(default)"},
    {19, "a line without `=` never matches", "[a]\nk\n", "a", "k", "(default)"},
    {20, "entries before any header belong nowhere", "k=v\n[a]\n", "a", "k", "(default)"},
    {21, "a key does not leak into the next section", "[a]\n[b]\nk=v\n", "a", "k", "(default)"},
    {22, "value holding `=`", "[a]\nk=x=y\n", "a", "k", "x=y"},
    {23, "empty value is a value, not the default", "[a]\nk=\n", "a", "k", ""},
    {24, "CRLF line endings", "[a]\r\nk=v\r\n", "a", "k", "v"},
    {25, "CR line endings", "[a]\rk=v\r", "a", "k", "v"},
    {26, "mixed line endings", "[a]\r\nx=1\ry=2\nk=v\r\n", "a", "k", "v"},
    {27, "no final line ending", "[a]\nk=v", "a", "k", "v"},
    {28, "a `[` line without `]` does not start a section", "[a]\n[b\nk=v\n", "a", "k", "v"},
    {29, "key with inner blanks", "[a]\nmy key = v\n", "a", "my key", "v"},
    {30, "an entry without a key never matches the empty key", "[a]\n=v\n", "a", "", "(default)"},
    {31, "missing section", "[a]\nk=v\n", "b", "k", "(default)"},
    {32, "missing key", "[a]\nk=v\n", "a", "x", "(default)"},
    {33, "only ASCII letters fold (UTF-8)", "[\xC3\x89t\xC3\xA9]\nk=v\n", "\xC3\xA9t\xC3\xA9", "k",
     "(default)"},
    {34, "UTF-8 names match exactly", "[\xC3\x89t\xC3\xA9]\nk=v\n", "\xC3\x89T\xC3\xA9", "K", "v"},
    {35, "a NUL byte ends the value", std::string_view("[a]\nk=ab\0cd\n", 12), "a", "k", "ab"},
    {36, "empty section name", "[]\nk=v\n", "", "k", "v"},
    {37, "a header holding `=` is a header", "[a=b]\nk=v\n", "a=b", "k", "v"},
    {38, "a header with blanks inside brackets", "[ a ]\nk=v\n", "a", "k", "v"},
};

class ProfileReadTable : public testing::TestWithParam<ReadCase> {};

// The folder is made in the body, so no row sees a file left by another.
TEST_P(ProfileReadTable, GivesTheValueTheRuleSays) {
    const ReadCase& c = GetParam();
    ScratchDir dir;
    const fs::path file = dir / "rules.ini";
    WriteBytes(file, c.file);
    const ReadResult got = ReadProfile(c.section, c.key, file);
    EXPECT_EQ(got.text, c.expected) << "case " << c.number << ": " << c.rule;
    // The count leaves out the closing NUL. It is checked apart from the text because the text is
    // cut at the first NUL anyway: for row 35 a count of 5 instead of 2 would otherwise go
    // unnoticed.
    EXPECT_EQ(got.count, static_cast<int>(std::string_view(c.expected).size())) << "case " << c.number;
    EXPECT_EQ(ReadBytes(file), c.file) << "a read changed the file";
}

// GoogleTest accepts only letters, digits and underscores in these names, so the number is used
// (`Case12`) and the rule's wording appears in the failure message instead.
INSTANTIATE_TEST_SUITE_P(Rules, ProfileReadTable, testing::ValuesIn(kReadCases),
                         [](const auto& info) { return "Case" + std::to_string(info.param.number); });

class ProfileRead : public testing::Test {
protected:
    void SetUp() override { WriteBytes(file_, "[a]\nk=abcdef\n"); }
    ScratchDir dir_;
    // Built from `dir_`, which must therefore stay declared above it: members are initialized in
    // the order of declaration.
    fs::path file_ = dir_ / "sizes.ini";
};

// The size counts the closing NUL. Size 6 leaves room for `abcde` and gives 5; size 7 is the first
// that holds all six letters; size 1 holds the NUL alone and gives 0.
TEST_F(ProfileRead, ASizeOfNGivesAtMostNMinusOneBytes) {
    struct {
        int size;
        const char* text;
    } const cases[] = {{1, ""}, {2, "a"}, {6, "abcde"}, {7, "abcdef"}, {100, "abcdef"}};
    for (const auto& c : cases) {
        const ReadResult got = ReadProfile("a", "k", file_, c.size);
        EXPECT_EQ(got.text, c.text) << "size " << c.size;
        EXPECT_EQ(got.count, static_cast<int>(std::strlen(c.text))) << "size " << c.size;
    }
    // The default is cut the same way.
    EXPECT_EQ(ReadProfile("a", "missing", file_, 3, "xyz").text, "xy");
}

// ReadProfile cannot be used here: it makes its buffer from the size, and -5 turned into an
// unsigned length would be far too large to allocate.
TEST_F(ProfileRead, NoBufferOrNoRoomWritesNothing) {
    char buffer[4] = {'#', '#', '#', '#'};
    EXPECT_EQ(win16::GetPrivateProfileString("a", "k", "", buffer, 0, file_.c_str()), 0);
    EXPECT_EQ(win16::GetPrivateProfileString("a", "k", "", buffer, -5, file_.c_str()), 0);
    EXPECT_EQ(buffer[0], '#');
    EXPECT_EQ(win16::GetPrivateProfileString("a", "k", "", nullptr, 10, file_.c_str()), 0);
}

// Only the end of the default is trimmed and leading spaces stay, unlike a value from the file,
// which loses the blanks on both sides (row 3). A null default counts as an empty one.
TEST_F(ProfileRead, TheDefaultIsGivenWithoutItsTrailingSpaces) {
    EXPECT_EQ(ReadProfile("a", "missing", file_, 64, "dflt  ").text, "dflt");
    EXPECT_EQ(ReadProfile("a", "missing", file_, 64, "  lead").text, "  lead");
    const ReadResult none = ReadProfile("a", "missing", file_, 64, nullptr);
    EXPECT_EQ(none.text, "");
    EXPECT_EQ(none.count, 0);
}

TEST_F(ProfileRead, ANullFileGivesTheDefault) {
    char buffer[16] = {};
    EXPECT_EQ(win16::GetPrivateProfileString("a", "k", "d", buffer, sizeof buffer, nullptr), 1);
    EXPECT_STREQ(buffer, "d");
}

// A null section lists the sections, a null key the keys of a section: each name with its NUL and
// one NUL more; a list that does not fit ends in two NULs and gives size - 2.
TEST_F(ProfileRead, NullNamesListTheSectionsOrTheKeys) {
    // Takes the place of the fixture's file. The comment, the line without `=`, the entry without
    // a key, the second `k1` and the section `[FIRST]` are all there to be left out of the lists.
    WriteBytes(file_,
               "[First]\nk1=1\nK2=2\nk1=dup\n; note\nno equals\n=empty key\n[second]\nx=1\n[FIRST]\nz=9\n");
    struct Case {
        const char* section;
        int size;
        // The `sv` literals keep the embedded NULs; a view made from a plain literal would stop at
        // the first one.
        std::string_view listed;
        int result;
    };
    using namespace std::string_view_literals;
    // The result counts each name with its NUL but not the final one: `First` and `second` give 6
    // + 7 = 13. With size 10 that does not fit, so 8 bytes are kept, `First`, its NUL and `se`,
    // and two NULs fill the rest.
    const Case cases[] = {
        {nullptr, 64, "First\0second\0\0"sv, 13}, // 1: every section once, in file order
        {"first", 64, "k1\0K2\0\0"sv, 6},         // 2: the first section's keys, duplicates once
        {"SECOND", 64, "x\0\0"sv, 2},
        {nullptr, 8, "First\0\0\0"sv, 6}, // 3: cut: the last name truncated, two NULs, size - 2
        {nullptr, 10, "First\0se\0\0"sv, 8},
        {"missing", 64, "\0\0"sv, 0}, // 4: no such section: the empty list
        {nullptr, 1, "\0"sv, 0},      // 5: room for one NUL only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section ? c.section : "(null)") + " " + std::to_string(c.size));
        // Larger than the largest size passed, so the byte after the list always exists and still
        // shows `#` if nothing ran over.
        std::vector<char> buffer(80, '#');
        EXPECT_EQ(win16::GetPrivateProfileString(c.section, nullptr, "(default)", buffer.data(), c.size,
                                                 file_.c_str()),
                  c.result);
        EXPECT_EQ(std::string_view(buffer.data(), c.listed.size()), c.listed);
        EXPECT_EQ(buffer[c.listed.size()], '#'); // nothing past the list
    }
    // A missing file gives the empty list, two NULs and a count of 0; the default `d` is not used
    // for lists.
    std::vector<char> buffer(16, '#');
    EXPECT_EQ(
        win16::GetPrivateProfileString(nullptr, nullptr, "d", buffer.data(), 16, (dir_ / "none.ini").c_str()),
        0);
    EXPECT_EQ(std::string_view(buffer.data(), 2), "\0\0"sv);
}

TEST_F(ProfileRead, AMissingFileOrFolderGivesTheDefault) {
    EXPECT_EQ(Read("a", "k", dir_ / "absent.ini"), "(default)");
    EXPECT_EQ(Read("a", "k", dir_ / "no-folder" / "absent.ini"), "(default)");
    EXPECT_EQ(Read("a", "k", dir_.path()), "(default)"); // a folder, not a file
    EXPECT_EQ(Read("a", "k", ""), "(default)");
    EXPECT_FALSE(fs::exists(dir_ / "absent.ini"));
}

// The working folder belongs to the whole process, so it is set back before the check and before
// the fixture ends; later tests would otherwise start from a scratch folder.
TEST_F(ProfileRead, ARelativePathIsTakenFromTheWorkingFolder) {
    const fs::path before = fs::current_path();
    fs::current_path(dir_.path());
    const std::string got = Read("a", "k", "sizes.ini");
    fs::current_path(before);
    EXPECT_EQ(got, "abcdef");
}

} // namespace
