// Desktop entries: reading the [Desktop Entry] group and turning Exec lines into arguments.
#include "shell/desktop_entry.h"
#include "shell_test_support.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using win16::DesktopEntry;
using win16::ExecArguments;
using win16::ParseDesktopEntry;
using win16::ReadDesktopEntry;

namespace {

using namespace std::literals;

// Lines ending in CRLF and in LF are mixed, and blanks stand on either side of some equals signs,
// so a carriage return or blank left on a value would break the exact matches below. The comment,
// the empty line and the line without an equals sign are passed over and do not make the parser
// give up on the entry.
TEST(DesktopEntryParse, ReadsTheKeysOfTheEntryGroup) {
    const auto entry = ParseDesktopEntry("# comment\n"
                                         "[Desktop Entry]\r\n"
                                         "Type = Application\r\n"
                                         "Name=Text\\sEditor\\t2\n"
                                         "Name[ja]=テキストエディタ\n"
                                         "Exec=gedit \"%F\"\n"
                                         "Icon=  accessories-text-editor\n"
                                         "Path=/srv/work\\\\s\n"
                                         "TryExec=gedit\n"
                                         "NoDisplay=true\n"
                                         "Hidden=false\n"
                                         "not a key line\n"
                                         "Name=Second Name\n"
                                         "\n"
                                         "[Desktop Action new]\n"
                                         "Exec=gedit --new-window\n");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->type, "Application");
    EXPECT_TRUE(entry->isApplication());
    EXPECT_EQ(entry->name, "Text Editor\t2"); // string escapes undone; the first Name wins
    EXPECT_EQ(entry->exec, "gedit \"%F\"");   // the other group's Exec is not the entry's
    EXPECT_EQ(entry->icon, "accessories-text-editor");
    // The file holds two backslashes before the s. Escapes are undone in one pass from the left:
    // the pair becomes one backslash and the s stays a letter. Replacing the escape for a space in
    // a pass of its own first would wrongly end the value in a backslash and a space.
    EXPECT_EQ(entry->path, "/srv/work\\s");
    EXPECT_EQ(entry->tryExec, "gedit");
    EXPECT_TRUE(entry->noDisplay);
    EXPECT_FALSE(entry->hidden);
}

// A key before the first group header belongs to no group, and a second group of the same name is
// not merged into the first. Exec therefore stays empty although three lines set it, and Hidden
// keeps its default of false.
TEST(DesktopEntryParse, OnlyTheFirstEntryGroupCounts) {
    const auto entry = ParseDesktopEntry("Exec=before-any-group\n"
                                         "[Desktop Entry]\nName=first\n"
                                         "[Other]\nExec=other\n"
                                         "[Desktop Entry]\nExec=second\nHidden=true\n");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->name, "first");
    EXPECT_EQ(entry->exec, "");
    EXPECT_FALSE(entry->hidden);
    // No Type line was read, and an entry without one does not count as an application.
    EXPECT_FALSE(entry->isApplication());
}

TEST(DesktopEntryParse, RefusesTextsThatAreNoEntry) {
    EXPECT_FALSE(ParseDesktopEntry(""));
    EXPECT_FALSE(ParseDesktopEntry("[Desktop Entr]\nExec=x\n"));
    // The sv suffix gives the view its full length. As a plain C string the text would end at the
    // NUL, and the parser would see a valid entry with Exec=a.
    EXPECT_FALSE(ParseDesktopEntry("[Desktop Entry]\nExec=a\0b\n"sv));
    // The bytes FF and FE occur nowhere in valid UTF-8, so one bad value refuses the whole text,
    // not just its key.
    EXPECT_FALSE(ParseDesktopEntry("[Desktop Entry]\nName=\xff\xfe\n"));
    EXPECT_TRUE(ParseDesktopEntry("\xEF\xBB\xBF[Desktop Entry]\n")); // a byte-order mark is fine
}

// The most specific variant wins, key by key. For ja_JP.UTF-8 the encoding is ignored: Name has a
// ja_JP variant and takes it, while Icon has none and falls back to ja. A locale with no variant
// at all, such as de_DE, gets the plain key. Exec is not translatable, so its ja line is ignored
// under every locale here.
TEST(DesktopEntryParse, NameAndIconComeInTheVariantOfTheLocale) {
    constexpr std::string_view text = "[Desktop Entry]\n"
                                      "Name=Viewer\nName[ja]=ビューア\nName[ja_JP]=画像ビューア\n"
                                      "Icon=viewer\nIcon[ja]=viewer-ja\n"
                                      "Exec=viewer\nExec[ja]=not-a-localised-key\n";
    const struct {
        const char* locale;
        const char* name;
        const char* icon;
    } cases[] = {
        {"", "Viewer", "viewer"},
        {"de_DE.UTF-8", "Viewer", "viewer"},
        {"ja", "ビューア", "viewer-ja"},
        {"ja_JP.UTF-8", "画像ビューア", "viewer-ja"},
    };
    for (const auto& c : cases) {
        const auto entry = ParseDesktopEntry(text, c.locale);
        ASSERT_TRUE(entry) << c.locale;
        EXPECT_EQ(entry->name, c.name) << c.locale;
        EXPECT_EQ(entry->icon, c.icon) << c.locale;
        EXPECT_EQ(entry->exec, "viewer") << c.locale;
    }
}

TEST(DesktopEntryRead, ReadsRegularFilesOnly) {
    const shell_test::TempFolder folder;
    shell_test::WriteFile(folder / "app.desktop", "[Desktop Entry]\nType=Application\nExec=app %f\n");
    const auto entry = ReadDesktopEntry(folder / "app.desktop");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->exec, "app %f");

    EXPECT_FALSE(ReadDesktopEntry(folder / "missing.desktop"));
    EXPECT_FALSE(ReadDesktopEntry(folder.path()));
    // A FIFO is refused at once instead of waiting for a writer.
    ASSERT_EQ(mkfifo((folder / "fifo.desktop").c_str(), 0644), 0);
    EXPECT_FALSE(ReadDesktopEntry(folder / "fifo.desktop"));
    // 2 << 20 is 2,097,152 bytes. The filler is one long comment line under a valid header, which
    // leaves the size as the reason for the refusal.
    shell_test::WriteFile(folder / "huge.desktop", "[Desktop Entry]\n" + std::string(2 << 20, '#'));
    EXPECT_FALSE(ReadDesktopEntry(folder / "huge.desktop"));
}

// LC_ALL outranks LC_MESSAGES, which outranks LANG. The first two are unset because a value
// inherited from whoever runs the tests would hide the LANG set here.
TEST(DesktopEntryRead, TranslatesForTheMessagesLocaleOfTheEnvironment) {
    const shell_test::TempFolder folder;
    shell_test::WriteFile(folder / "app.desktop", "[Desktop Entry]\nName=Editor\nName[ja]=エディタ\n");
    shell_test::ScopedEnvironment env;
    env.Unset("LC_ALL");
    env.Unset("LC_MESSAGES");
    env.Set("LANG", "ja_JP.UTF-8");
    // A failed read becomes an empty entry, so it shows up as a wrong name and an empty optional
    // is never dereferenced.
    EXPECT_EQ(ReadDesktopEntry(folder / "app.desktop").value_or(DesktopEntry{}).name, "エディタ");
    // LANG still asks for Japanese at this point; the C locale in LC_ALL overrides it and brings
    // back the untranslated name.
    env.Set("LC_ALL", "C");
    EXPECT_EQ(ReadDesktopEntry(folder / "app.desktop").value_or(DesktopEntry{}).name, "Editor");
}

// One Exec line with the file to open, where an empty file string means that none is given.
struct ExecCase {
    const char* exec;
    const char* file;
    // No value means that the line is refused, which is different from a list holding an empty
    // argument.
    std::optional<std::vector<std::string>> expected;
};

class ExecLine : public testing::TestWithParam<ExecCase> {};

TEST_P(ExecLine, GivesTheArguments) {
    const ExecCase& c = GetParam();
    DesktopEntry entry;
    entry.type = "Application";
    entry.name = "Text Editor";
    entry.icon = "accessories-text-editor";
    // The entry is filled by hand and not by the parser, so the flags must be set too: without
    // them %i and %c expand to nothing, whatever the strings hold.
    entry.hasName = entry.hasIcon = true;
    entry.exec = c.exec;
    // The second argument is the desktop entry's own location, which %k expands to.
    EXPECT_EQ(ExecArguments(entry, "/apps/editor.desktop", c.file), c.expected)
        << "Exec=" << c.exec << " file=" << c.file;
}

using Args = std::vector<std::string>;
constexpr auto kRefused = std::nullopt;
// The numbers in the group comments are the zero-based indices that GoogleTest puts at the end of
// each test's name, so a case added in the middle shifts those after it. Two results are easy to
// misread. In x%i the code yields two words, and only the first joins the x, giving x--icon and
// then the icon name. In "%%f" the doubled percent is a literal one and the f plain text, so no
// code has taken the file and it is added at the end.
INSTANTIATE_TEST_SUITE_P(
    DesktopEntry, ExecLine,
    testing::Values(
        // 0-4: the file codes give the file as one argument, or nothing; the first code takes it
        ExecCase{"gedit %U", "a b.txt", Args{"gedit", "a b.txt"}}, ExecCase{"gedit %U", "", Args{"gedit"}},
        ExecCase{"gedit %f --new", "x", Args{"gedit", "x", "--new"}},
        ExecCase{"viewer %u", "$(rm -rf ~) \"q\" `b`;\n'", Args{"viewer", "$(rm -rf ~) \"q\" `b`;\n'"}},
        ExecCase{"prog %f %F %u", "x", Args{"prog", "x"}},
        // 5-9: inside a longer word the value is put in place
        ExecCase{"prog --file=%f", "x y", Args{"prog", "--file=x y"}},
        ExecCase{"prog --file=%f", "", Args{"prog", "--file="}},
        ExecCase{"prog --from=%k", "", Args{"prog", "--from=/apps/editor.desktop"}},
        ExecCase{"prog --files=%F", "x", Args{"prog", "--files=x"}},
        ExecCase{"prog x%i", "", Args{"prog", "x--icon", "accessories-text-editor"}},
        // 10-15: icon, name, location, percent, the old and unknown codes, a file no code took
        ExecCase{"prog %i %c %k", "",
                 Args{"prog", "--icon", "accessories-text-editor", "Text Editor", "/apps/editor.desktop"}},
        ExecCase{"prog 100%% 50%", "", Args{"prog", "100%", "50%"}},
        ExecCase{"prog %d %D %n %N %v %m %f", "x", Args{"prog", "x"}}, ExecCase{"prog %x", "", Args{"prog"}},
        ExecCase{"prog --only", "x y", Args{"prog", "--only", "x y"}},
        ExecCase{"prog \"%%f\"", "x", Args{"prog", "%f", "x"}},
        // 16-24: quoting, as a POSIX shell's words
        ExecCase{"\"/opt/my app/run\" %f", "doc", Args{"/opt/my app/run", "doc"}},
        ExecCase{R"(sh -c "echo \"hi\" \$HOME \`x\` \\ end")", "",
                 Args{"sh", "-c", R"(echo "hi" $HOME `x` \ end)"}},
        ExecCase{R"(prog "a\b")", "", Args{"prog", R"(a\b)"}}, ExecCase{"prog \"\"", "", Args{"prog", ""}},
        ExecCase{"prog \"%f\"", "", Args{"prog", ""}},
        ExecCase{"prog 'single $x \"y\"'", "", Args{"prog", "single $x \"y\""}},
        ExecCase{"prog a\\ b", "", Args{"prog", "a b"}},
        ExecCase{"prog   spaced\targs ", "", Args{"prog", "spaced", "args"}},
        ExecCase{"prog a#b #comment\nnext", "", Args{"prog", "a#b", "next"}},
        // 25-32: a field code inside quotes, after a backslash or in a comment gets no file; without
        // one the line is expanded as any other
        ExecCase{R"(sh -c "echo %f > out")", "a; touch x", kRefused},
        ExecCase{R"(sh -c "cat %f")", "it's", kRefused}, ExecCase{"sh -c 'cat %u'", "x", kRefused},
        ExecCase{"prog \\%f", "x", kRefused}, ExecCase{"prog #%f", "x", kRefused},
        ExecCase{"prog #note", "x", kRefused}, ExecCase{"prog #note", "", Args{"prog"}},
        ExecCase{"prog \"--name=%c\" \"at %k\"", "",
                 Args{"prog", "--name='Text Editor'", "at '/apps/editor.desktop'"}},
        // 33-40: lines that are no command
        ExecCase{"prog \"open", "", kRefused}, ExecCase{"prog 'open", "", kRefused},
        ExecCase{"prog \\", "", kRefused}, ExecCase{"prog #", "", kRefused}, ExecCase{"", "", kRefused},
        ExecCase{"%f", "", kRefused}, ExecCase{"  ", "", kRefused}, ExecCase{"\"\" %f", "x", kRefused}));

// The file name passed is not empty, and that matters: a quoted code is refused only when there is
// a file to open. The code at fault need not be a file code. In the third case %f stands correctly
// outside the quotes, yet the quoted %c still refuses the line. In the last case no code is
// written at all; the file would be added at the end, where the comment would swallow it.
TEST(ExecLineRefusal, NamesTheCodeAndWhereItStands) {
    DesktopEntry entry;
    const struct {
        const char* exec;
        const char* said;
    } cases[] = {
        {"sh -c \"cat %f\"", "%f inside double quotes"},
        {"sh -c 'cat %U'", "%U inside single quotes"},
        {"prog '%c' %f", "%c inside single quotes"},
        {"prog \\%u x", "%u after a backslash"},
        {"prog #%F x", "%F in a comment"},
        {"prog #note", "%f that a file without one takes at its end in a comment"},
    };
    for (const auto& c : cases) {
        entry.exec = c.exec;
        const win16::ExecExpansion expanded = win16::ExpandExec(entry, "", "x");
        EXPECT_EQ(expanded.arguments, std::nullopt) << c.exec;
        EXPECT_EQ(expanded.refusal,
                  "its Exec key has the field code " + std::string(c.said) +
                      ", which the Desktop Entry format forbids (field codes must "
                      "not be used inside a quoted argument), so it is not started with a file")
            << c.exec;
    }
}

// The endings .png, .svg and .xpm come off a bare icon name, since themes are searched by name
// without one. Another ending such as .jpg stays, and so does an absolute path, which names the
// file itself.
TEST(ExecLineIcon, TheIconsFileEndingComesOffAndAnEmptyNameIsAnEmptyArgument) {
    DesktopEntry entry;
    entry.exec = "prog %i %c";
    entry.hasIcon = entry.hasName = true;
    // Only the first pair spells out its type; the loop's list takes its element type from it, so
    // whichever pair comes first must keep the std::pair.
    for (const auto& [icon, name] : {std::pair{"viewer.png", "viewer"},
                                     {"viewer.svg", "viewer"},
                                     {"viewer.xpm", "viewer"},
                                     {"viewer.jpg", "viewer.jpg"},
                                     {"/icons/viewer.png", "/icons/viewer.png"}}) {
        entry.icon = icon;
        // The last, empty argument comes from %c: hasName is set while the name is empty, so the
        // argument is kept and not dropped.
        EXPECT_EQ(ExecArguments(entry, "", ""), (Args{"prog", "--icon", name, ""})) << icon;
    }
}

// Both flags keep their default of false here, so %i and %c vanish without leaving empty arguments
// behind, unlike the empty name in the test above.
TEST(ExecLineIcon, NoIconGivesNoIconArguments) {
    DesktopEntry entry;
    entry.exec = "prog %i %c";
    EXPECT_EQ(ExecArguments(entry, "", ""), Args{"prog"});
}

// The order shows in both words. In the file, x\sy becomes x, a blank and y before the line is
// split, so it ends as two arguments. The backslash before a quote is no string escape and must
// pass through the first step untouched, or the quoted argument would end too early. The doubled
// percent shrinks to one during expansion, which leaves %s for printf.
TEST(ExecLineFromFile, FileEscapesComeOffBeforeTheLinesQuoting) {
    // In the file a literal backslash inside quotes takes four: the string escape makes two, the
    // quoting one.
    const auto entry = ParseDesktopEntry("[Desktop Entry]\n"
                                         "Exec=sh -c \"printf \\\"%%s\\\" a\\\\\\\\b\" x\\sy\n");
    ASSERT_TRUE(entry);
    EXPECT_EQ(ExecArguments(*entry, "", ""), (Args{"sh", "-c", "printf \"%s\" a\\b", "x", "y"}));
}

} // namespace
