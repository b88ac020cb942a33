// Icon names looked up in icon themes laid out in a temporary desktop.
#include "icon_environment.h"
#include "shell/icon_theme.h"

#include <gtest/gtest.h>

namespace {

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

class IconTheme : public icon_test::IconDesktopTest {
protected:
    IconTheme() {
        Write("data1/icons/Test/index.theme", testTheme);
        Write("data2/icons/Parent/index.theme", parentTheme);
        Write("data2/icons/hicolor/index.theme", hicolorTheme);
    }
};

TEST_F(IconTheme, FindsTheFolderOfTheRightSizeElseTheNearestThenParentsHicolorAndLooseIcons) {
    const struct {
        const char* icon;
        std::vector<std::string> files; // below root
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
    EXPECT_EQ(win16::FindIconFile("viewer.svg", 32), Path("data1/icons/Test/32x32/apps/viewer.png"));
}

TEST_F(IconTheme, AbsolutePathsStandAsTheyAreAndRelativePathsAreRefused) {
    const std::string file = Write("pictures/logo.png", "image");
    EXPECT_EQ(win16::FindIconFile(file, 32), file);
    EXPECT_FALSE(win16::FindIconFile(Path("pictures/missing.png"), 32));
    EXPECT_FALSE(win16::FindIconFile(Path("pictures"), 32)); // a folder
    Write("data1/icons/Test/32x32/apps/logo.png", "image");
    EXPECT_FALSE(win16::FindIconFile("apps/logo", 32));
    EXPECT_FALSE(win16::FindIconFile("", 32));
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
    Write("data1/icons/Test/big/both.png", "image");
    Write("data1/icons/Test/small/both.png", "image");
    Write("data1/icons/Test/broken/only.png", "image");
    EXPECT_EQ(win16::FindIconFile("both", 32), Path("data1/icons/Test/small/both.png"));
    EXPECT_EQ(win16::FindIconFile("both", 48), Path("data1/icons/Test/big/both.png"));
    EXPECT_FALSE(win16::FindIconFile("only", 32));
}

TEST_F(IconTheme, InheritanceLoopsEnd) {
    Write("data1/icons/Test/index.theme", "[Icon Theme]\nInherits=Loop\nDirectories=\n");
    Write("data1/icons/Loop/index.theme", "[Icon Theme]\nInherits=Test,Loop\nDirectories=a\n[a]\nSize=32\n");
    Write("data1/icons/Loop/a/looped.png", "image");
    EXPECT_EQ(win16::FindIconFile("looped", 32), Path("data1/icons/Loop/a/looped.png"));
    EXPECT_FALSE(win16::FindIconFile("nowhere", 32));
}

TEST_F(IconTheme, ThemeNamesThatAreNotPlainNamesAreIgnored) {
    EXPECT_EQ(win16::CurrentIconTheme(), "Test");
    for (const char* bad : {"../Test", "a/b", "", ".."}) {
        env.Set("ZARVO_ICON_THEME", bad);
        EXPECT_EQ(win16::CurrentIconTheme(), "Adwaita") << bad;
    }
    env.Unset("ZARVO_ICON_THEME");
    EXPECT_EQ(win16::CurrentIconTheme(), "Adwaita");
    // A parent named with a path is not followed.
    env.Set("ZARVO_ICON_THEME", "Test");
    Write("data1/icons/Test/index.theme", "[Icon Theme]\nInherits=../outside\nDirectories=\n");
    Write("data1/outside/index.theme", "[Icon Theme]\nDirectories=a\n[a]\nSize=32\n");
    Write("data1/outside/a/secret.png", "image");
    EXPECT_FALSE(win16::FindIconFile("secret", 32));
}

TEST_F(IconTheme, FoldersComeFromTheEnvironmentWithTheirDefaults) {
    EXPECT_EQ(win16::DataFolders(),
              (std::vector<std::string>{Path("home/.local/share"), Path("data1"), Path("data2")}));
    EXPECT_EQ(win16::IconBaseFolders(),
              (std::vector<std::string>{Path("home/.icons"), Path("home/.local/share/icons"),
                                        Path("data1/icons"), Path("data2/icons"), "/usr/share/pixmaps"}));
    env.Unset("XDG_DATA_HOME");
    env.Set("XDG_DATA_DIRS", "relative/dir:" + Path("data1") + "::");
    EXPECT_EQ(win16::DataFolders(), (std::vector<std::string>{Path("home/.local/share"), Path("data1")}));
    env.Unset("XDG_DATA_DIRS");
    EXPECT_EQ(win16::DataFolders(),
              (std::vector<std::string>{Path("home/.local/share"), "/usr/local/share", "/usr/share"}));
}

} // namespace
