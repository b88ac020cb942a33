// The key-file reader behind desktop entries and icon-theme indexes.
#include "shell/key_file.h"

#include "environment.h"

#include <gtest/gtest.h>

namespace {

using namespace std::literals;
using win16::KeyFile;

// A refused text fails the test but does not stop it: the caller gets an empty KeyFile, so its
// lookups miss instead of reading an empty optional.
KeyFile Parsed(std::string_view text) {
    std::optional<KeyFile> file = KeyFile::parse(text);
    EXPECT_TRUE(file) << text;
    return file.value_or(KeyFile{});
}

TEST(KeyFileParse, GroupsKeysAndTheLinesThatAreSkipped) {
    const KeyFile file = Parsed("\xEF\xBB\xBF"
                                "Orphan=before any group\n"
                                "# a comment\n"
                                "[First]\r\n"
                                "  Key =  spaced value  \r\n"
                                "Key=second of the same key\n"
                                "not a key line\n"
                                "bad_key=underscores are no key characters\n"
                                "Dotted.Key=nor are dots\n"
                                "Name[ja_JP.UTF-8@mod]=with a locale\n"
                                "Broken[=open locale\n"
                                "Empty=\n"
                                "[Second/with spaces]\n"
                                "Key=two\n"
                                "[First]\n"
                                "Key=a repeated group is not read\n"
                                "Extra=nor its keys\n"
                                "[Broken\n"
                                "Lost=under a broken header\n"
                                "[Bad\x01Name]\n"
                                "Lost=under a name with a control character\n");
    EXPECT_TRUE(file.hasGroup("First"));
    EXPECT_TRUE(file.hasGroup("Second/with spaces"));
    EXPECT_FALSE(file.hasGroup("Broken"));
    EXPECT_FALSE(file.hasGroup("Bad\x01Name"));
    // The first of two equal keys wins, and the blanks around key and value go, as does the
    // carriage return of the line ending.
    EXPECT_EQ(file.value("First", "Key"), "spaced value");
    // value takes the key with its locale suffix as written. Underscores and dots are accepted
    // inside the brackets, though bad_key and Dotted.Key are refused for having them outside.
    EXPECT_EQ(file.value("First", "Name[ja_JP.UTF-8@mod]"), "with a locale");
    // A key with nothing after the equals sign is present with an empty value, unlike a missing
    // key, which gives no value.
    EXPECT_EQ(file.value("First", "Empty"), "");
    EXPECT_EQ(file.value("Second/with spaces", "Key"), "two");
    for (const std::string_view missing : {"Orphan", "bad_key", "Dotted.Key", "Broken[", "Extra", "Lost"})
        EXPECT_FALSE(file.value("First", missing)) << missing;
    EXPECT_FALSE(file.value("Broken", "Lost"));
    EXPECT_FALSE(file.value("Nowhere", "Key"));
}

TEST(KeyFileParse, RefusesTextsThatAreNoKeyFile) {
    // The sv suffix keeps the full length of the literal. Passed as a plain char pointer, the text
    // would end at the zero byte and parse as a good file.
    EXPECT_FALSE(KeyFile::parse("[Group]\nKey=a\0b\n"sv));
    EXPECT_FALSE(KeyFile::parse("[Group]\nKey=\xff\xfe\n"));
    EXPECT_TRUE(KeyFile::parse(""));
}

TEST(KeyFileValues, StringsBooleansIntegersAndLists) {
    const KeyFile file = Parsed("[G]\n"
                                "Escaped=a\\sb\\nc\\td\\re\\\\f\\\"g\\\n"
                                "Leading=\\s  kept\n"
                                "Yes=true\nNo=false\nCapital=True\nOne=1\n"
                                "Size=32\nNegative=-4\nTrailing=3x\nHuge=99999999999\nBlank=\n"
                                "Semicolons=a;b\\;c;;d\\sd;\n"
                                "Commas=16x16/apps,\\,odd,32x32\n");
    // The backslash pairs for s, n, t, r and backslash are replaced; the backslash before the
    // quote and the lone one at the end stay.
    EXPECT_EQ(file.string("G", "Escaped"), "a b\nc\td\re\\f\\\"g\\"); // unknown pairs stay as written
    EXPECT_EQ(file.string("G", "Leading"), "   kept"); // \s keeps a blank that trimming would take
    EXPECT_EQ(file.boolean("G", "Yes"), true);
    EXPECT_EQ(file.boolean("G", "No"), false);
    // These check that the optional is empty: one holding false would fail here. So True and 1 are
    // no booleans at all, rather than false ones.
    for (const std::string_view key : {"Capital", "One", "Missing"})
        EXPECT_FALSE(file.boolean("G", key)) << key;
    EXPECT_EQ(file.integer("G", "Size"), 32);
    EXPECT_EQ(file.integer("G", "Negative"), -4);
    for (const std::string_view key : {"Trailing", "Huge", "Blank", "Missing"})
        EXPECT_FALSE(file.integer("G", key)) << key;
    // The split has to respect escapes, or b;c would fall apart into two items. The empty item
    // between the two semicolons and the one after the last are dropped.
    EXPECT_EQ(file.list("G", "Semicolons", ';'), (std::vector<std::string>{"a", "b;c", "d d"}));
    EXPECT_EQ(file.list("G", "Commas", ','), (std::vector<std::string>{"16x16/apps", ",odd", "32x32"}));
    EXPECT_TRUE(file.list("G", "Missing", ';').empty());
}

// For sr_YU.UTF-8@Latn the encoding is ignored, and the keys rank as sr_YU@Latn, sr_YU, sr@Latn,
// sr and last the plain Name.
TEST(KeyFileValues, LocalisedKeysFollowTheMatchingOrder) {
    const KeyFile all = Parsed("[G]\nName=plain\nName[sr]=sr\nName[sr_YU]=sr_YU\nName[sr@Latn]=sr@Latn\n"
                               "Name[sr_YU@Latn]=sr_YU@Latn\n");
    const KeyFile some = Parsed("[G]\nName=plain\nName[sr]=sr\nName[sr@Latn]=sr@Latn\n");
    const struct {
        const KeyFile& file;
        const char* locale;
        const char* expected;
    } cases[] = {
        {all, "sr_YU.UTF-8@Latn", "sr_YU@Latn"},
        {all, "sr_YU", "sr_YU"},
        {all, "sr_YU.ISO-8859-2", "sr_YU"},
        {all, "sr@Latn", "sr@Latn"},
        {all, "sr", "sr"},
        {all, "sr_CS", "sr"},
        {all, "de_DE", "plain"},
        {all, "", "plain"},
        {some, "sr_YU@Latn", "sr@Latn"}, // no key of the country: the modifier comes next
        {some, "sr_YU", "sr"},           // a key with a modifier needs one in the locale
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.file.localeString("G", "Name", c.locale), c.expected) << c.locale;
    EXPECT_EQ(Parsed("[G]\nName[ja]=a\\sb\n").localeString("G", "Name", "ja_JP.UTF-8"), "a b");
    EXPECT_FALSE(all.localeString("G", "Comment", "sr"));
}

TEST(KeyFileLocale, ComesFromTheEnvironmentInItsOrder) {
    testing_support::ScopedEnvironment env;
    env.Set("LANG", "de_DE.UTF-8");
    // An empty variable counts as unset, so LANG decides here although LC_MESSAGES ranks above it.
    env.Set("LC_MESSAGES", "");
    env.Unset("LC_ALL");
    EXPECT_EQ(win16::MessagesLocale(), "de_DE.UTF-8");
    env.Set("LC_MESSAGES", "ja_JP.UTF-8");
    EXPECT_EQ(win16::MessagesLocale(), "ja_JP.UTF-8");
    env.Set("LC_ALL", "sr@Latn");
    EXPECT_EQ(win16::MessagesLocale(), "sr@Latn");
    // These names mean no translation. The answer is empty even though LC_MESSAGES and LANG still
    // name a language, so LC_ALL ends the search; with an empty locale, localeString gives the
    // plain key.
    for (const char* untranslated : {"C", "C.UTF-8", "POSIX"}) {
        env.Set("LC_ALL", untranslated);
        EXPECT_EQ(win16::MessagesLocale(), "") << untranslated;
    }
}

} // namespace
