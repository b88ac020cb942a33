// Icon names looked up in icon themes laid out in a temporary desktop.
#include "icon_environment.h"
#include "shell/icon_theme.h"
#include "shell/icon_theme_index.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

// The last two folders are listed with groups of exactly 32 pixels, so a lookup for 32 would
// prefer them if paths leading out of the theme were accepted.
constexpr std::string_view testTheme = R"([Icon Theme]
Name=Test
Inherits=Parent
Directories=16x16/apps,22x22/apps,32x32/apps,48x48/apps,scalable/apps,../escape,/tmp

# Comments and unknown keys are skipped.
[16x16/apps]
Size=16
Type=Fixed

[22x22/apps]
Size=22
Type=Fixed

[32x32/apps]
Size=32
Type=Fixed

[48x48/apps]
Size=48
Type=Fixed
Context=Applications

[scalable/apps]
Size=64
MinSize=8
MaxSize=512
Type=Scaled

[../escape]
Size=32
Type=Fixed

[/tmp]
Size=32
Type=Fixed
)";

// The group has no Type, which by the icon theme standard means a threshold of 2 pixels: 30 serves
// 28 to 32, so a lookup for 32 still matches.
constexpr std::string_view parentTheme = R"([Icon Theme]
Name=Parent
Directories=30x30
[30x30]
Size=30
)";

constexpr std::string_view hicolorTheme = R"([Icon Theme]
Name=Hicolor
Directories=32x32/apps
[32x32/apps]
Size=32
Type=Fixed
)";

// Lays out three themes before each test. Test lies in data1, its parent and hicolor in data2, so
// following the inheritance also means looking through more than one base folder. A test may write
// an index again to replace the one laid out here.
class IconTheme : public icon_test::IconDesktopTest {
protected:
    IconTheme() {
        Write("data1/icons/Test/index.theme", testTheme);
        Write("data2/icons/Parent/index.theme", parentTheme);
        Write("data2/icons/hicolor/index.theme", hicolorTheme);
    }
};

TEST_F(IconTheme, FindsTheFolderOfTheRightSizeElseTheNearestThenParentsHicolorAndLooseIcons) {
    // Each case has an icon name of its own, so the files of one case cannot answer for another.
    // Looked up at 32 pixels, "nearest" gets the 22 folder, 10 away, over the 48 folder, 16 away.
    // "scaled" gets the scalable folder, because its range of 8 to 512 contains 32 while 48 is
    // fixed.
    const struct {
        const char* icon;
        std::vector<std::string> files; // below root
        // In "themeBeforeHicolor" a 16 pixel file of the theme wins over an exact 32 in hicolor:
        // the themes are gone through in order, and size decides only within one. In "otherBase"
        // and "userBase" the index in data1 also serves the theme's folders under other bases,
        // which have no index of their own.
        const char* expected;           // below root; null: nothing found
    } cases[] = {
        {"exact",
         {"data1/icons/Test/16x16/apps/exact.png", "data1/icons/Test/32x32/apps/exact.png",
          "data1/icons/Test/48x48/apps/exact.png"},
         "data1/icons/Test/32x32/apps/exact.png"},
        {"nearest",
         {"data1/icons/Test/22x22/apps/nearest.png", "data1/icons/Test/48x48/apps/nearest.png"},
         "data1/icons/Test/22x22/apps/nearest.png"},
        {"scaled",
         {"data1/icons/Test/48x48/apps/scaled.png", "data1/icons/Test/scalable/apps/scaled.svg"},
         "data1/icons/Test/scalable/apps/scaled.svg"},
        {"pngFirst",
         {"data1/icons/Test/32x32/apps/pngFirst.xpm", "data1/icons/Test/32x32/apps/pngFirst.svg",
          "data1/icons/Test/32x32/apps/pngFirst.png"},
         "data1/icons/Test/32x32/apps/pngFirst.png"},
        {"otherBase",
         {"data2/icons/Test/32x32/apps/otherBase.png"},
         "data2/icons/Test/32x32/apps/otherBase.png"},
        {"userBase",
         {"home/.icons/Test/48x48/apps/userBase.png"},
         "home/.icons/Test/48x48/apps/userBase.png"},
        {"inParent", {"data2/icons/Parent/30x30/inParent.png"}, "data2/icons/Parent/30x30/inParent.png"},
        {"inHicolor",
         {"data2/icons/hicolor/32x32/apps/inHicolor.png"},
         "data2/icons/hicolor/32x32/apps/inHicolor.png"},
        {"themeBeforeHicolor",
         {"data2/icons/hicolor/32x32/apps/themeBeforeHicolor.png",
          "data1/icons/Test/16x16/apps/themeBeforeHicolor.png"},
         "data1/icons/Test/16x16/apps/themeBeforeHicolor.png"},
        {"loose", {"data1/icons/loose.xpm"}, "data1/icons/loose.xpm"},
        {"notListed", {"data1/icons/Test/64x64/apps/notListed.png"}, nullptr},
        {"escaped", {"data1/icons/escape/escaped.png"}, nullptr},
        {"absent", {}, nullptr},
    };
    // All files are written before the first lookup, so each case is answered with the files of
    // the others lying around it.
    for (const auto& c : cases)
        for (const std::string& file : c.files)
            Write(file, "image");
    for (const auto& c : cases) {
        const std::optional<std::string> found = win16::FindIconFile(c.icon, 32);
        if (c.expected == nullptr)
            EXPECT_FALSE(found) << c.icon << ": " << found.value_or("");
        else
            EXPECT_EQ(found.value_or("(none)"), Path(c.expected)) << c.icon;
    }
}

TEST_F(IconTheme, NamesWithAnImageEndingAreFoundByTheirStem) {
    Write("data1/icons/Test/32x32/apps/viewer.png", "image");
    EXPECT_EQ(win16::FindIconFile("viewer.png", 32), Path("data1/icons/Test/32x32/apps/viewer.png"));
    // The ending is only dropped, not taken as a wish for that format: asking for viewer.svg gives
    // the PNG, the only file there.
    EXPECT_EQ(win16::FindIconFile("viewer.svg", 32), Path("data1/icons/Test/32x32/apps/viewer.png"));
}

TEST_F(IconTheme, AbsolutePathsStandAsTheyAreAndRelativePathsAreRefused) {
    const std::string file = Write("pictures/logo.png", "image");
    // A path that names an existing file comes back unchanged, with no theme or size taken into
    // account.
    EXPECT_EQ(win16::FindIconFile(file, 32), file);
    EXPECT_FALSE(win16::FindIconFile(Path("pictures/missing.png"), 32));
    EXPECT_FALSE(win16::FindIconFile(Path("pictures"), 32)); // a folder
    // With this file in place the theme does hold an icon called logo, so the refusals below come
    // from the form of the names and not from a missing icon.
    Write("data1/icons/Test/32x32/apps/logo.png", "image");
    EXPECT_FALSE(win16::FindIconFile("apps/logo", 32));
    EXPECT_FALSE(win16::FindIconFile("", 32));
    // The explicit length of 6 keeps the NUL and the x in the name. Cut at the NUL it would read
    // "logo", which exists, so the whole view has to be examined.
    EXPECT_FALSE(win16::FindIconFile(std::string_view("logo\0x", 6), 32));
}

TEST_F(IconTheme, IndexesAreKeyFilesWithTheirMarksLineEndsAndListBlanks) {
    // A byte-order mark, CRLF lines, blanks after the commas, a repeated group (the first counts) and
    // a size folder whose header is broken.
    Write("data1/icons/Test/index.theme", "\xEF\xBB\xBF[Icon Theme]\r\n"
                                          "Directories=big, small ,broken\r\n"
                                          "[big]\r\nSize=48\r\nType=Fixed\r\n"
                                          "[small]\r\nSize=32\r\nType=Fixed\r\n"
                                          "[big]\r\nSize=32\r\n"
                                          "[broken\r\nSize=32\r\n");
    // The same name lies in both folders, so the answer shows which size the index gave each. If
    // the second [big] group counted, big would also be 32 pixels and, being listed first, could
    // take the lookup for 32.
    Write("data1/icons/Test/big/both.png", "image");
    Write("data1/icons/Test/small/both.png", "image");
    Write("data1/icons/Test/broken/only.png", "image");
    // This also needs the blanks around "small" to be trimmed, since the folder on disk has none.
    EXPECT_EQ(win16::FindIconFile("both", 32), Path("data1/icons/Test/small/both.png"));
    EXPECT_EQ(win16::FindIconFile("both", 48), Path("data1/icons/Test/big/both.png"));
    // The folder is listed and the file exists, but its header lacks the closing bracket, so there
    // is no group to give it a size and it is not searched.
    EXPECT_FALSE(win16::FindIconFile("only", 32));
}

TEST_F(IconTheme, InheritanceLoopsEnd) {
    Write("data1/icons/Test/index.theme", "[Icon Theme]\nInherits=Loop\nDirectories=\n");
    // Loop names both Test, which led to it, and itself. Test lists no folders, so the icon can be
    // found only by following the parent.
    Write("data1/icons/Loop/index.theme", "[Icon Theme]\nInherits=Test,Loop\nDirectories=a\n[a]\nSize=32\n");
    Write("data1/icons/Loop/a/looped.png", "image");
    EXPECT_EQ(win16::FindIconFile("looped", 32), Path("data1/icons/Loop/a/looped.png"));
    // A miss is the harder case, because the search has to exhaust the whole loop before it can
    // answer.
    EXPECT_FALSE(win16::FindIconFile("nowhere", 32));
}

// Limits high enough that only the theme tree decides what a lookup costs, and a deadline that no
// loaded machine reaches.
constexpr win16::IconLookupLimits unlimited{
    .fileChecks = 100'000'000, .themes = 1000, .time = std::chrono::hours(1)};

// An index of `folders` size folders s0, s1, ... (all 32 pixels but s0, of 16) that inherits `parents`.
std::string LargeIndex(int folders, std::string_view parents) {
    // The folder list and the groups grow side by side, so each listed name has its group; two
    // folders give "s0,s1" followed by [s0] with size 16 and [s1] with size 32.
    std::string directories;
    std::string groups;
    for (int f = 0; f < folders; ++f) {
        const std::string name = "s" + std::to_string(f);
        directories += (f == 0 ? "" : ",") + name;
        groups += "[" + name + "]\nSize=" + (f == 0 ? "16" : "32") + "\nType=Fixed\n";
    }
    return "[Icon Theme]\nInherits=" + std::string(parents) + "\nDirectories=" + directories + "\n" + groups;
}

TEST_F(IconTheme, AHostileTreeIsAnsweredWithinTheLimitsAndEachThemeOnce) {
    // Test and 16 parents that all inherit each other, each listing 4096 size folders, in every base.
    std::string parents;
    for (int p = 0; p < 16; ++p)
        parents += "P" + std::to_string(p) + ",";
    // All 17 themes get this same index, so each inherits the other sixteen and itself. The list
    // of parents already ends in a comma, so Test can be appended directly.
    const std::string index = LargeIndex(4096, parents + "Test");
    // Four base folders with 17 indexes each make 68 large index files, although there are only 17
    // theme names among them.
    for (const char* base : {"home/.icons", "home/.local/share/icons", "data1/icons", "data2/icons"}) {
        Write(std::string(base) + "/Test/index.theme", index);
        for (int p = 0; p < 16; ++p)
            Write(std::string(base) + "/P" + std::to_string(p) + "/index.theme", index);
    }
    win16::IconLookupCost cost;
    EXPECT_FALSE(win16::FindIconFile("missing", 32, unlimited, cost));
    EXPECT_FALSE(cost.cutShort);
    // Reached through sixteen parents each, the themes would be visited over and over if those
    // already seen were not remembered.
    EXPECT_EQ(cost.themes, 18U); // Test, P0 ... P15, hicolor
    // The 17 large themes count maxThemeFolders each, no matter how many bases hold them, and
    // hicolor adds its single folder.
    EXPECT_EQ(cost.folders, 17 * win16::maxThemeFolders + 1);

    // The default limits cut it short; on a busy machine their time may run out before the checks.
    const win16::IconLookupLimits defaults;
    EXPECT_FALSE(win16::FindIconFile("missing", 32, defaults, cost));
    EXPECT_TRUE(cost.cutShort);
    EXPECT_LE(cost.fileChecks, defaults.fileChecks);

    // With time to spare, the checks are what stops it, exactly at their limit.
    const win16::IconLookupLimits checksOnly{.time = std::chrono::hours(1)};
    EXPECT_FALSE(win16::FindIconFile("missing", 32, checksOnly, cost));
    EXPECT_TRUE(cost.cutShort);
    EXPECT_EQ(cost.fileChecks, checksOnly.fileChecks);
}

TEST_F(IconTheme, ALookupCutShortFindsNothingRatherThanAWorseFile) {
    // The matching folder s999 is the last of a thousand, so a limit can run out after the worse
    // file in s0 is known but before the right one is reached.
    Write("data1/icons/Test/index.theme", LargeIndex(1000, "Parent"));
    Write("data1/icons/Test/s0/icon.png", "image");   // 16 pixels, found first
    Write("data1/icons/Test/s999/icon.png", "image"); // 32 pixels, the right one
    // An exact match in a later theme: a search that gave up on Test and went on to hicolor would
    // return this file.
    Write("data2/icons/hicolor/32x32/apps/icon.png", "image");
    // The unhindered lookup measures how many checks this tree takes; the cases below set their
    // limits around that number instead of a fixed one.
    win16::IconLookupCost full;
    ASSERT_EQ(win16::FindIconFile("icon", 32, unlimited, full), Path("data1/icons/Test/s999/icon.png"));
    ASSERT_FALSE(full.cutShort);

    // Each case sets one limit and leaves the others at their defaults. Exactly the measured
    // number of checks must be enough and one fewer must not, which pins the boundary of the
    // limit.
    const struct {
        const char* what;
        win16::IconLookupLimits limits;
        bool found;
    } cases[] = {
        {"as many checks as it takes", {.fileChecks = full.fileChecks}, true},
        {"one check fewer", {.fileChecks = full.fileChecks - 1}, false},
        {"half the checks", {.fileChecks = full.fileChecks / 2}, false},
        {"no checks", {.fileChecks = 0}, false},
        {"no themes", {.themes = 0}, false},
        {"no time", {.time = std::chrono::milliseconds(0)}, false},
    };
    for (const auto& c : cases) {
        win16::IconLookupCost cost;
        const std::optional<std::string> found = win16::FindIconFile("icon", 32, c.limits, cost);
        if (c.found) {
            EXPECT_EQ(found.value_or("(none)"), Path("data1/icons/Test/s999/icon.png")) << c.what;
        } else {
            EXPECT_FALSE(found) << c.what << ": " << found.value_or("");
            // An empty answer alone would look like an icon that does not exist; the flag is what
            // lets a caller tell the two apart.
            EXPECT_TRUE(cost.cutShort) << c.what;
        }
        EXPECT_LE(cost.fileChecks, c.limits.fileChecks) << c.what;
    }
    // An absolute path costs a check too.
    win16::IconLookupCost cost;
    // The file exists, so the limit of zero checks is the only reason for the refusal.
    EXPECT_FALSE(win16::FindIconFile(Path("data1/icons/Test/s0/icon.png"), 32, {.fileChecks = 0}, cost));
}

TEST_F(IconTheme, InheritanceDeeperThanSixteenThemesIsCutShort) {
    // Test inherits C1, C1 inherits C2, ... C19 inherits nothing; hicolor has the icon too.
    Write("data1/icons/Test/index.theme", "[Icon Theme]\nInherits=C1\nDirectories=\n");
    // C19 names C20, for which no index is written, so the chain ends there. The limits passed
    // below allow 1000 themes, so it is the depth of the chain and not their number that stops the
    // search.
    for (int c = 1; c < 20; ++c)
        Write("data1/icons/C" + std::to_string(c) + "/index.theme",
              "[Icon Theme]\nInherits=C" + std::to_string(c + 1) + "\nDirectories=a\n[a]\nSize=32\n");
    Write("data1/icons/C16/a/near.png", "image");
    Write("data1/icons/C19/a/far.png", "image");
    Write("data2/icons/hicolor/32x32/apps/far.png", "image");
    win16::IconLookupCost cost;
    // C16 is the seventeenth theme counted from Test and is still searched; the icon is found
    // there before the chain would have to go deeper.
    EXPECT_EQ(win16::FindIconFile("near", 32, unlimited, cost), Path("data1/icons/C16/a/near.png"));
    EXPECT_FALSE(cost.cutShort);
    // The file in C19 lies beyond the depth. The copy in hicolor is not taken in its place,
    // because a search cut short gives no file at all.
    EXPECT_FALSE(win16::FindIconFile("far", 32, unlimited, cost));
    EXPECT_TRUE(cost.cutShort);
    // Test and C1 to C16; hicolor is not reached.
    EXPECT_EQ(cost.themes, 17U);
}

TEST_F(IconTheme, IndexesAreReadOnceAndAgainWhenTheyChange) {
    Write("data1/icons/Test/32x32/apps/kept.png", "image");
    // This folder is not listed in the first index, so the file in it stays unseen until the index
    // is replaced below.
    Write("data1/icons/Test/other/kept.png", "image");
    win16::IconLookupCost cost;
    // A name that does not exist makes the lookup go through all three themes, so each of their
    // indexes has been read once afterwards.
    EXPECT_FALSE(win16::FindIconFile("absent", 32, unlimited, cost));
    EXPECT_EQ(cost.indexesRead, 3U); // Test, Parent, hicolor
    EXPECT_EQ(win16::FindIconFile("kept", 32, unlimited, cost), Path("data1/icons/Test/32x32/apps/kept.png"));
    // The indexes are kept from one call to the next, while the cost is counted afresh for each
    // call; otherwise the 3 from before would still stand here.
    EXPECT_EQ(cost.indexesRead, 0U);
    Write("data1/icons/Test/index.theme", "[Icon Theme]\nDirectories=other\n[other]\nSize=32\n");
    EXPECT_EQ(win16::FindIconFile("kept", 32, unlimited, cost), Path("data1/icons/Test/other/kept.png"));
    // Only the replaced index is read again. It names no parent, and the icon is found in Test
    // itself, so one theme is enough.
    EXPECT_EQ(cost.indexesRead, 1U);
    EXPECT_EQ(cost.themes, 1U);
}

TEST_F(IconTheme, ThemeNamesThatAreNotPlainNamesAreIgnored) {
    EXPECT_EQ(win16::CurrentIconTheme(), "Test");
    for (const char* bad : {"../Test", "a/b", "", ".."}) {
        // A name that is refused counts as no choice at all. No other source names a theme here,
        // so the default is used, as it is when the variable is unset.
        env.Set("ZARVO_ICON_THEME", bad);
        EXPECT_EQ(win16::CurrentIconTheme(), "Adwaita") << bad;
    }
    env.Unset("ZARVO_ICON_THEME");
    EXPECT_EQ(win16::CurrentIconTheme(), "Adwaita");
    // A parent named with a path is not followed.
    env.Set("ZARVO_ICON_THEME", "Test");
    // Taken from data1/icons this path leads to data1/outside, where a complete theme with the
    // icon is laid out, so following it would give a hit and not just a miss.
    Write("data1/icons/Test/index.theme", "[Icon Theme]\nInherits=../outside\nDirectories=\n");
    Write("data1/outside/index.theme", "[Icon Theme]\nDirectories=a\n[a]\nSize=32\n");
    Write("data1/outside/a/secret.png", "image");
    EXPECT_FALSE(win16::FindIconFile("secret", 32));
}

// The desktop's choice, each source over those after it; a source whose name is no plain name is
// passed over, as is one that is empty.
TEST_F(IconTheme, TheDesktopsChoiceComesFromTheFirstSourceThatNamesOne) {
    env.Unset("ZARVO_ICON_THEME");
    struct Source {
        const char* file; // below root; null for the announcement (XSETTINGS)
        std::string text;
        const char* theme;
    };
    // The order is the precedence, strongest first: the announcement, the user's KDE file, the
    // system's, then the user's GTK 3 and GTK 4 settings and those of the system. The first KDE
    // text also has a Theme key under [General], which must not be taken for the one under
    // [Icons].
    const Source sources[] = {
        {nullptr, "Announced", "Announced"},
        {"home/.config/kdeglobals", "[General]\nTheme=no\n[Icons]\nTheme=breeze-dark\n", "breeze-dark"},
        {"etc-xdg/kdeglobals", "[Icons]\nTheme=breeze\n", "breeze"},
        {"home/.config/gtk-3.0/settings.ini", "[Settings]\ngtk-icon-theme-name = Papirus\n", "Papirus"},
        {"home/.config/gtk-4.0/settings.ini", "[Settings]\ngtk-icon-theme-name=elementary\n", "elementary"},
        {"etc-xdg/gtk-3.0/settings.ini", "[Settings]\ngtk-icon-theme-name=Tango\n", "Tango"},
        {"etc-xdg/gtk-4.0/settings.ini", "[Settings]\ngtk-icon-theme-name=Yaru\n", "Yaru"},
    };
    // Written from the last to the first, each then wins over all that came before.
    EXPECT_EQ(win16::CurrentIconTheme(), "Adwaita");
    // Going backwards, each source is added while all weaker ones are still in place, so the
    // expected theme changes at each step only if the new source really outranks them.
    for (auto source = std::rbegin(sources); source != std::rend(sources); ++source) {
        // The text after the last equals sign is replaced, which is the icon theme in each of
        // these files; in the first KDE file it is the key under [Icons] and not the one under
        // [General].
        if (source->file != nullptr) {
            // A name that leads out of the theme folders, then an empty one, is passed over.
            Write(source->file, std::string(source->text)
                                    .replace(source->text.rfind('=') + 1, std::string::npos, "../escape\n"));
            EXPECT_NE(win16::CurrentIconTheme(), "../escape");
            Write(source->file, source->text);
        } else {
            win16::SetAnnouncedIconTheme("a/b");
            EXPECT_NE(win16::CurrentIconTheme(), "a/b");
            win16::SetAnnouncedIconTheme(source->text);
        }
        EXPECT_EQ(win16::CurrentIconTheme(), source->theme) << (source->file ? source->file : "XSETTINGS");
    }
    // The switch still overrides the desktop.
    env.Set("ZARVO_ICON_THEME", "Test");
    EXPECT_EQ(win16::CurrentIconTheme(), "Test");
    // The announced theme is kept for the whole process and not in the temporary desktop, so it
    // has to be cleared here or it would outrank the settings files in later tests.
    win16::SetAnnouncedIconTheme(std::nullopt);
}

// The desktop's theme is looked in first, then its parents, then hicolor.
TEST_F(IconTheme, TheDesktopsThemeIsFollowedByItsParentsAndHicolor) {
    env.Unset("ZARVO_ICON_THEME");
    Write("home/.config/gtk-3.0/settings.ini", "[Settings]\ngtk-icon-theme-name=Test\n");
    Write("data1/icons/Test/32x32/apps/own.png", "image");
    Write("data2/icons/Parent/30x30/inherited.png", "image");
    // The icon is here at the exact size too, so only the order of the themes can make the one
    // from Test win.
    Write("data2/icons/hicolor/32x32/apps/own.png", "image");
    Write("data2/icons/hicolor/32x32/apps/last.png", "image");
    EXPECT_EQ(win16::FindIconFile("own", 32), Path("data1/icons/Test/32x32/apps/own.png"));
    EXPECT_EQ(win16::FindIconFile("inherited", 32), Path("data2/icons/Parent/30x30/inherited.png"));
    EXPECT_EQ(win16::FindIconFile("last", 32), Path("data2/icons/hicolor/32x32/apps/last.png"));
}

TEST_F(IconTheme, FoldersComeFromTheEnvironmentWithTheirDefaults) {
    // The user's folder comes before the system ones, which keep the order of the variable.
    EXPECT_EQ(win16::DataFolders(),
              (std::vector<std::string>{Path("home/.local/share"), Path("data1"), Path("data2")}));
    // The old .icons folder of the home comes first, then the icons folder below each data folder.
    // The pixmaps folder stands at the end as it is, with no icons folder added.
    EXPECT_EQ(win16::IconBaseFolders(),
              (std::vector<std::string>{Path("home/.icons"), Path("home/.local/share/icons"),
                                        Path("data1/icons"), Path("data2/icons"), "/usr/share/pixmaps"}));
    env.Unset("XDG_DATA_HOME");
    // The relative entry is dropped, and so are the empty ones that the two colons at the end
    // produce, which leaves data1 alone.
    env.Set("XDG_DATA_DIRS", "relative/dir:" + Path("data1") + "::");
    EXPECT_EQ(win16::DataFolders(), (std::vector<std::string>{Path("home/.local/share"), Path("data1")}));
    env.Unset("XDG_DATA_DIRS");
    EXPECT_EQ(win16::DataFolders(),
              (std::vector<std::string>{Path("home/.local/share"), "/usr/local/share", "/usr/share"}));
}

// Size numbers at the ends of int: the size rules' sums and products must neither overflow (UBSan
// runs these) nor wrap into a folder that matches every size or none it should.
struct ExtremeIndexCase {
    const char* what;
    const char* group; // the size folder's keys
    bool matches32;
    bool farFrom32; // its distance from 32 pixels is more than a thousand
};

// The sums and products of these rows do not fit in int: 16 + 2147483647 already overflows, 16 -
// (-2147483648) does as well, and the largest size times the largest scale is about 2^62, which
// does fit in 64 bits. The largest size less an equal threshold is 0, so that folder reaches down
// to 32 and matches.
const ExtremeIndexCase extremeIndexCases[] = {
    {"the largest threshold", "Size=16\nThreshold=2147483647\n", true, false},
    {"the smallest threshold", "Size=16\nThreshold=-2147483648\n", false, true},
    {"the largest size with its threshold", "Size=2147483647\nThreshold=2147483647\n", true, false},
    {"the largest size, fixed", "Size=2147483647\nType=Fixed\n", false, true},
    {"the largest scale", "Size=2147483647\nType=Fixed\nScale=2147483647\n", false, true},
    {"scaled over all of int", "Size=16\nType=Scaled\nMinSize=-2147483648\nMaxSize=2147483647\n", true,
     false},
    {"scaled, bounds the wrong way", "Size=16\nType=Scaled\nMinSize=2147483647\nMaxSize=-2147483648\n", false,
     true},
};

TEST(ThemeIndexNumbers, ExtremeSizesNeitherOverflowNorWrap) {
    for (const ExtremeIndexCase& c : extremeIndexCases) {
        const std::string text = std::string("[Icon Theme]\nDirectories=a\n[a]\n") + c.group;
        const std::optional<win16::KeyFile> file = win16::KeyFile::parse(text);
        ASSERT_TRUE(file) << c.what;
        const win16::ThemeIndex index = win16::ParseThemeIndex(*file);
        ASSERT_EQ(index.folders.size(), 1u) << c.what;
        const win16::ThemeFolder& folder = index.folders.front();
        EXPECT_EQ(folder.matches(32), c.matches32) << c.what;
        // Only near or far is compared, so the test does not fix the exact distance for such
        // numbers.
        EXPECT_EQ(folder.distance(32) > 1000, c.farFrom32) << c.what;
        // A negative distance would come from a wrapped result, and it would beat each real folder
        // in the search for the nearest.
        EXPECT_GE(folder.distance(32), 0) << c.what;
        // The smallest int is written as a subtraction because 2147483648 does not fit in int, and
        // a wider type would not agree with the other elements of the list.
        for (const int wanted : {1, 2147483647, -2147483647 - 1})
            EXPECT_GE(folder.distance(wanted), 0) << c.what << " at " << wanted;
    }
    // A folder of no size or scale is no folder.
    for (const char* group :
         {"Size=-2147483648\n", "Size=0\n", "Size=32\nScale=-2147483648\n", "Size=32\nScale=0\n"}) {
        const auto file = win16::KeyFile::parse(std::string("[Icon Theme]\nDirectories=a\n[a]\n") + group);
        ASSERT_TRUE(file);
        // The file itself parses and the folder is listed; it is left out because its size or
        // scale is not above zero, so it cannot take part in a lookup.
        EXPECT_TRUE(win16::ParseThemeIndex(*file).folders.empty()) << group;
    }
}

} // namespace
