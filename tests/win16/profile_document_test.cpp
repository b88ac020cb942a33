// The parsed document on its own: any bytes come back unchanged, and an edit of random documents
// changes what it must and nothing else.
#include "kernel/profile.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <random>

using win16::CodePage;
using win16::profile::EditResult;
using win16::profile::ProfileDocument;

namespace {

TEST(ProfileDocument, AnyBytesSerializeUnchanged) {
    // The cases that hold a NUL carry an explicit length, because construction from a bare literal
    // would stop at the first NUL. In the last case 0x83 0x5D is one Shift-JIS character whose
    // second byte equals ']', and the final 0x83 is a lead byte with nothing after it.
    const std::string cases[] = {
        "",
        "[a]\r\nk=v\r\n",
        std::string("\0[\0]\0\n", 6),
        "\xEF\xBB\xBF",
        "\xEF\xBB\xBF[a]\n\xFF\xFF",
        std::string("\xFF\xFE\x00\xD8\n\x00", 6),       // an unpaired high surrogate
        std::string("\xFF\xFE\x00\xDC\x00\xD8", 6),     // low before high: no pair
        std::string("\xFE\xFF\xD8\x3D\xDE\x00\x41", 7), // a pair, then an odd byte
        "\xFF\xFE\x41",
        "\x83\x5D]\x83",
    };
    for (const CodePage cp : {CodePage::Utf8, CodePage::ShiftJis})
        for (const std::string& bytes : cases) {
            const ProfileDocument document = ProfileDocument::Parse(bytes, cp);
            EXPECT_EQ(document.Serialize(), bytes);
            EXPECT_TRUE(document.HasBytes(bytes));
            // The longer text starts with all of the document's bytes, so a comparison that
            // stopped at the document's end would wrongly match.
            EXPECT_FALSE(document.HasBytes(bytes + "x"));
        }
}

// The first line ending in the text decides, whatever follows: "[a]\nk=v\r\n" gives "\n". Text
// without an ending gives "\n" too. For UTF-16 the answer is the plain form, not the two-byte
// units of the file.
TEST(ProfileDocument, KnowsItsEncodingAndLineEnding) {
    struct {
        std::string bytes;
        win16::profile::FileEncoding encoding;
        std::string_view lineEnding;
    } const cases[] = {
        {"[a]\nk=v\r\n", win16::profile::FileEncoding::CodePage, "\n"},
        {"[a]\r\nk=v\n", win16::profile::FileEncoding::CodePage, "\r\n"},
        {"[a]\rk=v\n", win16::profile::FileEncoding::CodePage, "\r"},
        {"[a]", win16::profile::FileEncoding::CodePage, "\n"},
        {"\xEF\xBB\xBF[a]\r\n", win16::profile::FileEncoding::Utf8, "\r\n"},
        {std::string("\xFF\xFE[\0\r\0\n\0", 8), win16::profile::FileEncoding::Utf16Le, "\r\n"},
        {std::string("\xFE\xFF\0[\0\r", 6), win16::profile::FileEncoding::Utf16Be, "\r"},
    };
    for (const auto& c : cases) {
        const ProfileDocument document = ProfileDocument::Parse(c.bytes, CodePage::Utf8);
        EXPECT_EQ(document.Encoding(), c.encoding);
        EXPECT_EQ(document.LineEnding(), c.lineEnding);
    }
}

TEST(ProfileDocument, IndexesDuplicateSectionsOnce) {
    // Five bracket lines give two sections: "[A]" and "[ a ]" count as the "a" already indexed,
    // since case and surrounding blanks do not matter, and "[c" lacks its closing bracket and is
    // no header.
    const ProfileDocument document = ProfileDocument::Parse("[a]\n[A]\n[b]\n[ a ]\n[c\n", CodePage::Utf8);
    EXPECT_EQ(document.SectionCount(), 2u);
}

// Each line ending alone: a file of many sections reads and edits the same whichever it has (the CR
// one used to search every line's end to the end of the text for an LF).
TEST(ProfileDocument, AFileOfManySectionsBehavesTheSameWithEachLineEnding) {
    const auto text = [](std::string_view end) {
        std::string bytes;
        for (int n = 0; n < 2000; ++n)
            bytes += "[s" + std::to_string(n) + "]" + std::string(end) + "k=" + std::to_string(n) +
                     std::string(end) + std::string(end);
        return bytes;
    };
    // The expected text is built with "\n" alone and converted here at the end, so the search
    // strings and the offset used below hold for all three endings.
    const auto withEnding = [](std::string bytes, std::string_view end) {
        std::string out;
        for (const char c : bytes)
            out += c == '\n' ? std::string(end) : std::string(1, c);
        return out;
    };
    for (const std::string_view end : {"\r", "\r\n", "\n"}) {
        ProfileDocument document = ProfileDocument::Parse(text(end), CodePage::Utf8);
        EXPECT_EQ(document.LineEnding(), end);
        EXPECT_EQ(document.SectionCount(), 2000u);
        EXPECT_EQ(document.Find("s1999", "k"), "1999");
        EXPECT_EQ(document.Find("s0", "k"), "0");
        EXPECT_EQ(document.KeyNames("s1000"), std::vector<std::string>{"k"});
        // The three edits run on one document, so each must leave the section positions right for
        // the next: s5 lies before s1000, which has just grown by a line.
        ASSERT_EQ(document.Set("s1000", "added", "1"), EditResult::Changed);
        ASSERT_EQ(document.RemoveSection("s5"), EditResult::Changed);
        ASSERT_EQ(document.Set("new", "k", "2"), EditResult::Changed);
        std::string expected = text("\n");
        // "[s1000]\nk=1000\n" is 15 characters long, so the new key belongs right after the
        // section's last key, before the blank line that precedes the next header.
        expected.replace(expected.find("[s1000]\nk=1000\n") + 15, 0, "added=1\n");
        expected.erase(expected.find("[s5]\n"), std::string_view("[s5]\nk=5\n\n").size());
        // The text already ends in a blank line, so the new section is appended without another
        // one.
        expected += "[new]\nk=2\n";
        EXPECT_EQ(document.Serialize(), withEnding(expected, end)) << static_cast<int>(end.size());
    }
}

// Random documents made of the pieces that trip parsers up.
std::string RandomDocument(std::mt19937& random, CodePage cp) {
    // The last three lines are for Shift-JIS: 0x5D is ']' as a second byte, and 0x41 and 0x61 are
    // 'A' and 'a', so folding case byte by byte would take two different keys for one.
    static const std::array<std::string_view, 22> kLines = {
        "[a]",        "[A]",       "[b]",   " [ a ] ",    "[a]b]",       "k=1",         "K = 2", "x=\"3\"",
        ";k=4",       "y",         "",      "  ",         "[",           "=5",          "k",     "y='6'",
        "[b] ; note", "\tx\t=\t7", "k=8=9", "[\x83\x5D]", "\x83\x41=10", "\x83\x61=11",
    };
    static const std::array<std::string_view, 3> kEndings = {"\n", "\r\n", "\r"};
    std::string text;
    const std::size_t lines = random() % 12;
    for (std::size_t i = 0; i < lines; ++i) {
        std::string_view line = kLines[random() % kLines.size()];
        // A lone 0x83 is not valid UTF-8, so that code page gets a plain line instead, with a key
        // that ProbeAll does not ask for.
        if (cp == CodePage::Utf8 && line.find('\x83') != line.npos) line = "z=12";
        text += line;
        // Endings are mixed within one document, mostly "\n", and about one last line in three has
        // none, so edits also meet text that stops without a line ending.
        if (i + 1 < lines || random() % 3 != 0) text += kEndings[random() % 3 == 0 ? random() % 3 : 0];
    }
    return text;
}

using Probes = std::map<std::pair<std::string, std::string>, std::optional<std::string>>;

Probes ProbeAll(const ProfileDocument& document) {
    Probes values;
    // These lists must contain each section and key that the edit test picks, because it looks up
    // and erases the edited pair in the map. A missing key is stored as nullopt, so one that
    // appears or vanishes also counts as a change.
    for (const char* section : {"a", "b", "c", "a]b", "\x83\x5D"})
        for (const char* key : {"k", "x", "y", "new", "\x83\x41", "\x83\x61"})
            values[{section, key}] = document.Find(section, key);
    return values;
}

// The bytes that an edit removed from `before`, once the longest common start and end are set aside.
std::string_view RemovedMiddle(std::string_view before, std::string_view after) {
    // For "k=1\n" turned into "k=v7\n" the common start is "k=" and the common end is "\n", which
    // leaves "1". The result is a view into `before`, which must outlive it.
    std::size_t start = 0;
    while (start < before.size() && start < after.size() && before[start] == after[start])
        ++start;
    std::size_t end = 0;
    // Both bounds subtract `start`, so the common end cannot overlap the common start: "aa"
    // against "a" gives start 1 and end 0, and one "a" is reported as removed.
    while (end < before.size() - start && end < after.size() - start &&
           before[before.size() - 1 - end] == after[after.size() - 1 - end])
        ++end;
    return before.substr(start, before.size() - start - end);
}

class ProfileDocumentEdits : public testing::TestWithParam<CodePage> {};

TEST_P(ProfileDocumentEdits, ChangeOnlyTheEditedKey) {
    const CodePage cp = GetParam();
    // The seed is fixed for each code page, so a failing round comes back on the next run.
    std::mt19937 random(cp == CodePage::Utf8 ? 11 : 932);
    const char* sections[] = {"a", "b", "c", "\x83\x5D"};
    const char* keys[] = {"k", "x", "new", "\x83\x41"};
    for (int round = 0; round < 3000; ++round) {
        const std::string before = RandomDocument(random, cp);
        ProfileDocument document = ProfileDocument::Parse(before, cp);
        ASSERT_EQ(document.Serialize(), before);
        const Probes probesBefore = ProbeAll(document);

        // The fourth name is a Shift-JIS one, so the UTF-8 run draws from the first three only.
        const std::string section = sections[random() % (cp == CodePage::Utf8 ? 3 : 4)];
        const std::string key = keys[random() % (cp == CodePage::Utf8 ? 3 : 4)];
        const bool remove = random() % 4 == 0;
        // No line in kLines has a value that starts with 'v', so an old value cannot pass for the
        // one just written.
        const std::string value = "v" + std::to_string(round);
        const EditResult result =
            remove ? document.RemoveKey(section, key) : document.Set(section, key, value);
        // Unchanged is allowed here, as a removal may name a key that the document does not have.
        ASSERT_NE(result, EditResult::Refused) << section << "/" << key;
        const std::string after = document.Serialize();

        // Every other name reads as before, in the edited document and in its bytes parsed again.
        Probes probesAfter = ProbeAll(ProfileDocument::Parse(after, cp));
        // The edited document and a fresh parse of its bytes must agree, which catches an index
        // that no longer matches the text after the edit.
        ASSERT_EQ(ProbeAll(document), probesAfter);
        if (!remove) {
            ASSERT_EQ(probesAfter[std::make_pair(section, key)], value) << "round " << round << " in:\n"
                                                                        << before;
        }
        // The edited pair is dropped from both maps, so the comparison covers the other names
        // alone.
        probesAfter.erase({section, key});
        Probes expected = probesBefore;
        expected.erase({section, key});
        ASSERT_EQ(probesAfter, expected) << "round " << round << " in:\n" << before << "\nout:\n" << after;
        // A value or key is replaced within its line; nothing else of the old text goes.
        if (!remove) {
            // A removal is left out because it takes a whole line with its ending. A Set may drop
            // an old value such as "1", but never a line break.
            ASSERT_EQ(RemovedMiddle(before, after).find_first_of("\r\n"), std::string_view::npos)
                << "round " << round << " in:\n"
                << before << "\nout:\n"
                << after;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(CodePages, ProfileDocumentEdits, testing::Values(CodePage::Utf8, CodePage::ShiftJis),
                         [](const auto& info) { return info.param == CodePage::Utf8 ? "Utf8" : "ShiftJis"; });

TEST(ProfileDocument, RemovingASectionTakesItsLinesUpToTheNextHeader) {
    ProfileDocument document =
        ProfileDocument::Parse("[a]\nk=1\n\n; b's\n[b]\nk=2\n[a]\nk=3\n", CodePage::Utf8);
    EXPECT_EQ(document.RemoveSection("A"), EditResult::Changed);
    EXPECT_EQ(document.Serialize(), "[b]\nk=2\n[a]\nk=3\n");
    // The section of the same name further down is now the first.
    EXPECT_EQ(document.Find("a", "k"), "3");
    EXPECT_EQ(document.RemoveSection("missing"), EditResult::Unchanged);
    // No section here has this name, yet the answer is Refused and not Unchanged: the name itself
    // is turned down.
    EXPECT_EQ(document.RemoveSection("a]"), EditResult::Refused);
}

} // namespace
