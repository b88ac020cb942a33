// ExtractIcon on real files of every kind, in a temporary desktop of its own.
#include "icon_builders.h"
#include "icon_environment.h"
#include "shell/icons.h"
#include "win16.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace {

using icon_test::Bytes;
using win16::HICON;

// Colours are 0xAARRGGBB words with full alpha. The tests compare whole words, so a pixel of the
// right colour that is not opaque does not pass.
constexpr std::uint32_t blue = 0xFF0000FF;
constexpr std::uint32_t red = 0xFFFF0000;
constexpr std::uint32_t lime = 0xFF00FF00;
constexpr std::uint32_t aqua = 0xFF00FFFF;

// Encodes in memory through Qt. The buffer writes into `data`, which is declared first and so
// outlives it, and it must be open for writing before the image is saved. In ARGB32 the fill value
// is stored as it stands, alpha included.
Bytes Png(int width, int height, std::uint32_t argb) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(argb);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return Bytes(data.begin(), data.end());
}

// An .ico file of three sizes in three colours: 16 blue, 32 red, 48 lime (each 16 colours).
Bytes ThreeSizeIco() {
    // The images are out of size order, with the 32 x 32 one last. Taking the first, the last but
    // one or the largest image would show blue or lime instead of red. The second argument of
    // SolidDib picks the colour: 12 blue, 10 lime, 9 red.
    return icon_test::MakeIco({{16, 16, 16, 4, icon_test::SolidDib(16, 12)},
                               {48, 48, 16, 4, icon_test::SolidDib(48, 10)},
                               {32, 32, 16, 4, icon_test::SolidDib(32, 9)}});
}

// A program with two icons: group 1 red, group 2 lime.
std::vector<icon_test::Resource> TwoIcons() {
    // Red goes in first and lime is appended after it, which is the order that the index test
    // relies on: index 0 red, index 1 lime.
    std::vector<icon_test::Resource> resources =
        icon_test::IconResources(1, 1, {{32, icon_test::SolidDib(32, 9)}});
    const auto second = icon_test::IconResources(2, 2, {{32, icon_test::SolidDib(32, 10)}});
    resources.insert(resources.end(), second.begin(), second.end());
    return resources;
}

// Adds to the temporary desktop a hicolor theme and a search path of one folder, and owns the
// icons that its tests extract. A test writes its files below the root, calls Extract, and looks
// at the result through Pixel or compares the bare handle value.
class ExtractIconTest : public icon_test::IconDesktopTest {
protected:
    ExtractIconTest() {
        // data1 is one of the data folders that the base class has put in the environment. The
        // base asks for a theme named "Test", of which no index is written here, so a themed icon
        // has to come from hicolor, the common fallback theme.
        Write("data1/icons/hicolor/index.theme",
              "[Icon Theme]\nName=Hicolor\nDirectories=32x32/apps,scalable/apps\n"
              "[32x32/apps]\nSize=32\nType=Fixed\n[scalable/"
              "apps]\nSize=48\nType=Scaled\nMinSize=1\nMaxSize=512\n");
        // PATH becomes root/bin alone, so a bare program name can lead to nothing but what a test
        // has put there.
        env.Set("PATH", Path("bin"));
    }
    // Runs before the base class's members go, so the icons are destroyed while the temporary
    // folder and the environment are still in place.
    ~ExtractIconTest() override {
        for (const HICON icon : made_)
            win16::DestroyIcon(icon);
    }

    // ExtractIcon of a file; handles that it makes are destroyed with the test.
    HICON Extract(const std::string& file, win16::UINT index = 0) {
        const HICON icon = win16::ExtractIcon(win16::HINSTANCE{1}, file.c_str(), index);
        // For the two counting indexes the result is a number and not a handle. A count of 2 could
        // equal the value of a live icon, and keeping it would destroy that icon a second time or
        // under its owner. Results without an image, such as the failure values, are not kept
        // either.
        if (win16::GetIconImage(icon) != nullptr && index != 0xFFFF && index != 0xFFFFFFFF)
            made_.push_back(icon);
        return icon;
    }

    // The pixel at (x, y) of the icon, or 0xDEADBEEF when it is no icon of the system size.
    static std::uint32_t Pixel(HICON icon, int x, int y) {
        // The sentinel's alpha is 0xDE, so it equals neither the opaque colours nor 0, and a
        // missing or wrongly sized icon fails the colour checks as well as the transparency
        // checks.
        const win16::IconImage* image = win16::GetIconImage(icon);
        if (image == nullptr || image->width != win16::GetSystemMetrics(win16::SM_CXICON) ||
            image->height != win16::GetSystemMetrics(win16::SM_CYICON))
            return 0xDEADBEEF;
        // Pixels lie row by row from the top: in a 32 wide image (16, 16) is element 16 * 32 + 16
        // = 528. The coordinates are not checked, so they must lie within the system size.
        return image->pixels[static_cast<std::size_t>(y * image->width + x)];
    }

    std::string WriteProgram(std::string_view relative, const Bytes& bytes) {
        // The mode is replaced by read, write and execute for the owner, because a program that is
        // to be found on PATH must be executable.
        const std::string path = WriteData(relative, bytes);
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        return path;
    }

private:
    // Filled by Extract and emptied of its icons by the destructor; a test must not destroy these
    // handles itself.
    std::vector<HICON> made_;
};

// As an answer to an ordinary index, 0 means a file that can hold icons but has none to give, and
// 1 means a file of no such kind. As an answer to a counting index the same values are plain
// counts, so 1 then means one icon.
constexpr HICON noIcon{0};
constexpr HICON notAnIconFile{1};

TEST_F(ExtractIconTest, EachKindOfFileGivesAnIconNoneOrNotAnIconFile) {
    enum Expect { Icon, None, NotIconFile };
    std::filesystem::create_directories(Path("folder"));
    const std::string fifo = Path("pipe.ico");
    // Opening a FIFO for reading in the ordinary way blocks until a writer comes, and none ever
    // does here. This case would hang the test if the file were opened like that.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    Bytes damagedIco = icon_test::MakeIco({{32, 32, 16, 4, icon_test::SolidDib(32, 9)}});
    // The offset is the 6 byte file header, one 16 byte directory entry, and 14 bytes into the
    // bitmap header, where the bit count stands: byte 36. The directory still says 4 bits, so the
    // damage shows up when the image itself is read.
    damagedIco[6 + 16 + 14] = 2; // the only image has 2 bits per pixel
    const std::string png = WriteData("pictures/red.png", Png(32, 32, red));
    // The drawing is 10 units wide, so the pixel at (16, 16) is red only if it was scaled up to
    // the icon size.
    const std::string svg =
        Write("pictures/red.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>"
                                  "<rect width='10' height='10' fill='#ff0000'/></svg>");
    WriteData("data1/icons/hicolor/32x32/apps/themed.png", Png(32, 32, red));
    // The files are written while this table is being initialised, so they all exist before the
    // first extraction. The desktop entries lie in the root and not in an applications folder, so
    // they are read as files named directly and cannot lend an icon to the ELF case.
    const struct {
        const char* what;
        std::string file;
        Expect expect;
    } cases[] = {
        {"missing file", Path("missing.ico"), NotIconFile},
        {"text document", Write("notes.txt", "just words\n"), NotIconFile},
        {"folder", Path("folder"), NotIconFile},
        {"FIFO without a writer", fifo, NotIconFile},
        {"empty file", Write("empty.ico", ""), NotIconFile},
        {"image file", png, NotIconFile},
        {"garbage", Write("garbage.exe", "\x13\x37 garbage \xFF\xFE"), NotIconFile},
        {"empty name", "", NotIconFile},
        {"text with a desktop entry's name", Write("words.desktop", "no group here\n"), NotIconFile},
        {"ico with no images", WriteData("none.ico", icon_test::MakeIco({})), None},
        {"ico with a damaged image", WriteData("damaged.ico", damagedIco), None},
        {"PE without resources",
         WriteData("plain.exe", icon_test::MakePe({}, {.withResourceDirectory = false})), None},
        {"DOS program", Write("dos.exe", std::string("MZ") + std::string(62, '\0')), None},
        {"NE without icons", WriteData("plain16.exe", icon_test::MakeNe({})), None},
        {"ELF without icon or desktop entry", WriteProgram("bin/plain", icon_test::MakeElf({{".text", {1}}})),
         None},
        {"desktop entry without Icon", Write("a.desktop", "[Desktop Entry]\nType=Application\nExec=true\n"),
         None},
        {"desktop entry with an unknown icon", Write("b.desktop", "[Desktop Entry]\nIcon=no-such-icon\n"),
         None},
        {"ico", WriteData("three.ico", ThreeSizeIco()), Icon},
        {"PE", WriteData("two.exe", icon_test::MakePe(TwoIcons())), Icon},
        {"PE32+", WriteData("two64.exe", icon_test::MakePe(TwoIcons(), {.plus = true})), Icon},
        {"NE", WriteData("two16.exe", icon_test::MakeNe(TwoIcons())), Icon},
        {"ELF with its icon", WriteProgram("bin/own", icon_test::MakeElf({{".icon", ThreeSizeIco()}})), Icon},
        {"desktop entry with a png path", Write("c.desktop", "[Desktop Entry]\nIcon=" + png + "\n"), Icon},
        {"desktop entry with an svg path", Write("d.desktop", "[Desktop Entry]\nIcon=" + svg + "\n"), Icon},
        {"desktop entry with a theme icon", Write("e.desktop", "[Desktop Entry]\nIcon=themed\n"), Icon},
    };
    for (const auto& c : cases) {
        const HICON icon = Extract(c.file);
        switch (c.expect) {
        case Icon:
            // A pixel near the middle is taken, since the solid bitmaps have masked pixels at the
            // corner.
            EXPECT_EQ(Pixel(icon, 16, 16), red) << c.what;
            break;
        case None:
            EXPECT_EQ(icon, noIcon) << c.what;
            break;
        case NotIconFile:
            EXPECT_EQ(icon, notAnIconFile) << c.what;
            break;
        }
    }
}

TEST_F(ExtractIconTest, MinusOneCountsTheIcons) {
    const struct {
        const char* what;
        std::string file;
        int count;
    } cases[] = {
        {"ico", WriteData("three.ico", ThreeSizeIco()), 1},
        {"ico with no images", WriteData("none.ico", icon_test::MakeIco({})), 0},
        {"PE with two", WriteData("two.exe", icon_test::MakePe(TwoIcons())), 2},
        {"NE with two", WriteData("two16.exe", icon_test::MakeNe(TwoIcons())), 2},
        {"ELF with its icon", WriteProgram("bin/own", icon_test::MakeElf({{".icon", ThreeSizeIco()}})), 1},
        {"ELF without", WriteProgram("bin/plain", icon_test::MakeElf({})), 0},
        {"desktop entry", Write("a.desktop", "[Desktop Entry]\nIcon=" + Write("p.png", "x") + "\n"), 1},
        {"text document", Write("notes.txt", "words"), 0},
        {"missing file", Path("missing.exe"), 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Extract(c.file, 0xFFFF), HICON(c.count)) << c.what;
        EXPECT_EQ(Extract(c.file, 0xFFFFFFFF), HICON(c.count)) << c.what;
    }
}

TEST_F(ExtractIconTest, TakesTheImageOfTheSystemSizeWithItsMask) {
    const HICON icon = Extract(WriteData("three.ico", ThreeSizeIco()));
    EXPECT_EQ(Pixel(icon, 31, 31), red);
    // Only alpha is compared, which leaves open what colour bits a masked pixel keeps.
    EXPECT_EQ(Pixel(icon, 0, 0) >> 24, 0u); // masked out in the image
}

TEST_F(ExtractIconTest, ScalesOtherSizesToTheSystemSize) {
    const HICON small =
        Extract(WriteData("small.ico", icon_test::MakeIco({{16, 16, 16, 4, icon_test::SolidDib(16, 14)}})));
    EXPECT_EQ(Pixel(small, 16, 16), aqua);
    // A directory entry has one byte for each side, and 0 stands for 256. The image inside is a
    // PNG instead of a bitmap.
    const HICON large =
        Extract(WriteData("large.ico", icon_test::MakeIco({{0, 0, 0, 32, Png(256, 256, lime)}})));
    EXPECT_EQ(Pixel(large, 16, 16), lime);
    const HICON wide =
        Extract(WriteData("wide.ico", icon_test::MakeIco({{64, 32, 0, 32, Png(64, 32, blue)}})));
    // 64 x 32 halves to 32 x 16, centred in the 32 x 32 icon on rows 8 to 23. Row 16 is therefore
    // blue, and row 2 lies in the empty band above.
    EXPECT_EQ(Pixel(wide, 16, 16), blue);
    EXPECT_EQ(Pixel(wide, 16, 2), 0u); // kept its shape: transparent above and below
}

TEST_F(ExtractIconTest, IndexSelectsTheGroupOfAProgram) {
    for (const bool ne : {false, true}) {
        const std::string file = WriteData(ne ? "two16.exe" : "two.exe", ne ? icon_test::MakeNe(TwoIcons())
                                                                            : icon_test::MakePe(TwoIcons()));
        EXPECT_EQ(Pixel(Extract(file, 0), 16, 16), red) << ne;
        EXPECT_EQ(Pixel(Extract(file, 1), 16, 16), lime) << ne;
        EXPECT_EQ(Extract(file, 2), noIcon) << ne;
        // 0xFFFE is minus two in 16 bits, yet it is neither a count nor a way to name group 2: it
        // is an index past the end.
        EXPECT_EQ(Extract(file, 0xFFFE), noIcon) << ne;
    }
    // The three sizes are one icon, so index 1 is already past the end.
    EXPECT_EQ(Extract(WriteData("three.ico", ThreeSizeIco()), 1), noIcon);
}

TEST_F(ExtractIconTest, AProgramWithoutItsOwnIconTakesThatOfTheDesktopEntryThatStartsIt) {
    const std::string program = WriteProgram("bin/tool", icon_test::MakeElf({{".text", {1}}}));
    const std::string png = WriteData("pictures/lime.png", Png(48, 48, lime));
    // Must come before the entry is written: it shows that the program has no icon by itself, and
    // it makes the lookup go through the folders once, so that the later success proves that a
    // change is noticed.
    EXPECT_EQ(Extract(program), noIcon);

    // A new entry is seen, although the folders were read before.
    Write("home/.local/share/applications/tool.desktop",
          "[Desktop Entry]\nType=Application\nExec=\"" + program + "\" %U\nIcon=" + png + "\n");
    // To match, the lookup has to take the program out of its quotes and disregard the %U after
    // it. The 48 x 48 picture is also scaled, as Pixel accepts the system size alone.
    EXPECT_EQ(Pixel(Extract(program), 16, 16), lime);
    // Here 1 is the count of one icon, not the value for a file of the wrong kind.
    EXPECT_EQ(Extract(program, 0xFFFF), HICON{1});
    // Through a link to the program too: the real files are compared.
    std::filesystem::create_symlink(program, Path("tool-link"));
    EXPECT_EQ(Pixel(Extract(Path("tool-link")), 16, 16), lime);
}

TEST_F(ExtractIconTest, LinksOfTheApplicationsFolderToItselfAreFollowedOnce) {
    const std::string program = WriteProgram("bin/linked", icon_test::MakeElf({}));
    const std::string png = WriteData("pictures/lime.png", Png(32, 32, lime));
    // The entry sits in a folder that sorts after the links, so a walk in name order comes to all
    // of them first.
    Write("home/.local/share/applications/zz/linked.desktop",
          "[Desktop Entry]\nType=Application\nExec=" + program + "\nIcon=" + png + "\n");
    // Each link leads back to the folder that holds it. Followed without a memory of the folders
    // already seen, 20 links give 20 paths at the first level, 400 at the second and 8000 at the
    // third.
    for (int i = 0; i < 20; ++i)
        std::filesystem::create_directory_symlink(
            ".", Path("home/.local/share/applications/l" + std::to_string(i)));
    EXPECT_EQ(Pixel(Extract(program), 16, 16), lime);
}

TEST_F(ExtractIconTest, LauncherEntriesAreMatchedThroughPathAndEnvAndByTheirDesktopIds) {
    const std::string bare = WriteProgram("bin/bare", icon_test::MakeElf({}));
    const std::string wrapped = WriteProgram("bin/wrapped", icon_test::MakeElf({}));
    const std::string hidden = WriteProgram("bin/hidden", icon_test::MakeElf({}));
    // Shares its file name with bin/bare but lies outside PATH, so a lookup that compared names
    // instead of files would wrongly give it that icon.
    const std::string other = WriteProgram("elsewhere/bare", icon_test::MakeElf({}));
    const std::string png = WriteData("pictures/aqua.png", Png(32, 32, aqua));
    Write("data1/applications/vendor/bare.desktop",
          "[Desktop Entry]\nType=Application\nExec=bare --new\nIcon=" + png + "\n");
    Write("data1/applications/wrapped.desktop",
          "[Desktop Entry]\nType=Application\nExec=env LANG=C " + wrapped + " %f\nIcon=" + png + "\n");
    // This entry alone would give the program an icon; the user's file of the same relative name
    // is what takes it away.
    Write("data2/applications/hidden.desktop",
          "[Desktop Entry]\nType=Application\nExec=" + hidden + "\nIcon=" + png + "\n");
    // The user's entry of the same desktop ID hides the system's.
    Write("home/.local/share/applications/hidden.desktop",
          "[Desktop Entry]\nType=Application\nHidden=true\n");
    // The Exec line names the program exactly, so the type is the one thing that keeps this entry
    // from matching.
    Write("data1/applications/link.desktop",
          "[Desktop Entry]\nType=Link\nExec=" + other + "\nIcon=" + png + "\n");

    EXPECT_EQ(Pixel(Extract(bare), 16, 16), aqua);    // "bare" in PATH, entry in a vendor subfolder
    EXPECT_EQ(Pixel(Extract(wrapped), 16, 16), aqua); // after env and its assignments
    EXPECT_EQ(Extract(hidden), noIcon);
    EXPECT_EQ(Extract(other), noIcon); // not the "bare" of PATH, and links start nothing
}

TEST_F(ExtractIconTest, ThisTestProgramHasNoIconOfItsOwn) {
    // A program made by a real linker, in contrast to the small ones built here. The link is
    // resolved first, so the lookup gets the program's real path.
    EXPECT_EQ(Extract(std::filesystem::read_symlink("/proc/self/exe").string()), noIcon);
}

// The bytes this process has read so far (its read and pread calls), as the kernel counts them.
std::uint64_t BytesReadSoFar() {
    std::ifstream io("/proc/self/io");
    std::string key;
    std::uint64_t value = 0;
    // Lines have the form "key: value", so the extracted key keeps its colon. The count covers the
    // whole process and includes reads served from the page cache, but not pages reached through a
    // memory mapping.
    while (io >> key >> value)
        if (key == "rchar:") return value;
    // A fatal assertion cannot be used in a function that returns a value, so the failure is
    // recorded and 0 is returned.
    ADD_FAILURE() << "no rchar in /proc/self/io";
    return 0;
}

TEST_F(ExtractIconTest, ALargeFileCostsItsHeadersTablesAndChosenImageOnly) {
    constexpr std::size_t large = std::size_t{29} << 20;
    // An image that the directory says is 48 x 48 but that fills 29 MB: only its header is read.
    Bytes hugeImage = icon_test::SolidDib(48, 10);
    // Growing the vector keeps the valid bitmap at its start and pads it to 29 MB, so the header
    // still reads as that of a 48 x 48 image.
    hugeImage.resize(large, 0x55);
    const struct {
        const char* what;
        std::string file;
    } cases[] = {
        {"ELF program, its icon section after 29 MB of code",
         WriteProgram("bin/large",
                      icon_test::MakeElf({{".text", Bytes(large, 0x90)}, {".icon", ThreeSizeIco()}}))},
        {"PE program, its resources after 29 MB",
         WriteData("large.exe", icon_test::MakePe(TwoIcons(), {.sectionOffset = large}))},
        {"ico with a 29 MB image not chosen",
         WriteData("large.ico", icon_test::MakeIco({{48, 48, 16, 4, hugeImage},
                                                    {32, 32, 16, 4, icon_test::SolidDib(32, 9)}}))},
    };
    for (const auto& c : cases) {
        // The files were written when the table was made, so that work is outside the measured
        // span. The difference does include the small read of /proc/self/io made by this first
        // call.
        const std::uint64_t before = BytesReadSoFar();
        const HICON icon = Extract(c.file);
        const std::uint64_t read = BytesReadSoFar() - before;
        // Without this check, an extraction that gave up early would pass as a cheap one.
        EXPECT_EQ(Pixel(icon, 16, 16), red) << c.what;
        // The header's page, the pages of the tables and of the chosen image: a few pages, where
        // the file is 29 MB.
        EXPECT_LE(read, 6u * 4096) << c.what;
    }
}

TEST_F(ExtractIconTest, NamesThatTheCodePageCannotConvertAreNotIconFiles) {
    WriteData("three.ico", ThreeSizeIco());
    EXPECT_EQ(Extract(Path("") + "/\xFF\xFE.ico"), notAnIconFile);
    // A count has no value for a file of the wrong kind, since 1 would mean one icon, so the
    // answer is 0.
    EXPECT_EQ(Extract(Path("") + "/\xFF\xFE.ico", 0xFFFF), noIcon);
    // Called directly because Extract takes a std::string, which cannot be made from a null
    // pointer.
    EXPECT_EQ(win16::ExtractIcon(win16::HINSTANCE{1}, nullptr, 0), notAnIconFile);
}

// Adds nothing to its base; the separate name lets these tests be selected on their own and run
// where the active code page is 932.
class ExtractIconTestCp932 : public ExtractIconTest {};

TEST_F(ExtractIconTestCp932, FileNamesAreInTheActiveCodePage) {
    // A precondition that the test does not set up itself: under another code page the bytes below
    // would mean another name, so it stops here.
    ASSERT_EQ(win16::GetACP(), 932u);
    WriteData("\xE3\x82\xA2\xE3\x82\xA4\xE3\x82\xB3\xE3\x83\xB3.ico", ThreeSizeIco()); // "アイコン" in UTF-8
    // The same four characters as in the file written above, two bytes each. The trail bytes 0x41,
    // 0x43 and 0x52 are also ASCII letters, so the name converts correctly only when bytes are
    // taken in pairs.
    const std::string shiftJis = Path("") + "/\x83\x41\x83\x43\x83\x52\x83\x93.ico";
    EXPECT_EQ(Pixel(Extract(shiftJis), 16, 16), red);
    // The byte after 0x83 is the dot, 0x2E, which is below the range of trail bytes that starts at
    // 0x40.
    EXPECT_EQ(Extract(Path("") + "/\x83.ico"), notAnIconFile); // a lead byte without its trail byte
}

} // namespace

namespace {

// A bare name stands for the program that it starts: found on the search path, also by its
// Windows-style name, never in the current folder.
TEST_F(ExtractIconTest, ABareNameIsTheIconOfTheProgramOnThePath) {
    WriteProgram("bin/own", icon_test::MakeElf({{".icon", ThreeSizeIco()}}));
    const std::uint32_t onPath = Pixel(Extract(Path("bin/own")), 16, 16);
    // Without this, two failed extractions would both give the sentinel and the comparisons below
    // would pass.
    ASSERT_NE(onPath, 0xDEADBEEF);
    EXPECT_EQ(Pixel(Extract("own"), 16, 16), onPath);
    // Matches the file "own" only once the letters are lowered and the extension is dropped.
    EXPECT_EQ(Pixel(Extract("OWN.EXE"), 16, 16), onPath);
    EXPECT_EQ(Extract("not-a-program-anywhere"), notAnIconFile);
    // The current folder belongs to the whole process, so it is put back at the end; otherwise
    // later tests would run in a temporary folder that has been removed.
    const std::filesystem::path before = std::filesystem::current_path();
    // A valid icon file with the execute bit set, so its place outside PATH is what makes the bare
    // name fail.
    WriteProgram("elsewhere/onlyhere.ico", ThreeSizeIco());
    std::filesystem::current_path(Path("elsewhere"));
    // A non-fatal check, so that a failure still reaches the line that restores the folder.
    EXPECT_EQ(Extract("onlyhere.ico"), notAnIconFile); // the current folder is not searched
    std::filesystem::current_path(before);
}

} // namespace
