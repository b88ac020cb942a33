// WritePrivateProfileString over real files: edits as a numbered table of bytes before and after,
// refused texts, and what happens to the file itself (creation, mode, links, temporary files).
#include "profile_test_files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>

using namespace profile_test;

namespace {

// Strips spaces and tabs from both ends, as the read side is expected to do: case 22 writes " v "
// and must read back "v". Text made only of blanks gives an empty string.
std::string TrimBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == text.npos) return {};
    // The second search cannot fail, because the first one found a character. For " v " both
    // positions are 1, so the length is 1 - 1 + 1 = 1.
    return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

// A failed stat() gives 0, so two missing files would compare as equal; the file has to exist
// before its number is taken. stat() follows symbolic links, so for a link this is the target's
// number.
ino_t InodeOf(const fs::path& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// One edit, with the bytes of the file before and after it. The pointers and views refer to string
// literals, which live as long as the program, so gtest can copy cases freely.
struct WriteCase {
    int number;
    const char* rule;
    // An empty text is not the same as nullopt: case 2 starts from a file of zero bytes, case 1
    // from no file.
    std::optional<std::string_view> before; // nullopt: no file yet
    const char* section;
    const char* key;   // null removes the section
    const char* value; // null removes the key
    // Compared byte for byte, so line endings, blank lines and a missing final line ending are all
    // part of the rule.
    std::string_view after;
};

// Some rows differ only in the ending of the last line. Case 11 starts without one, so the old
// last line gets an ending before the new key follows; case 14 replaces that last line and leaves
// it without one. In case 17 the new line takes CRLF from the first line while the LF lines stay
// as they are. Case 25 removes everything from the `[b]` header up to the next header, the blank
// line before `[c]` included.
const WriteCase kWriteCases[] = {
    {1, "a new file gets LF", std::nullopt, "a", "k", "v", "[a]\nk=v\n"},
    {2, "an empty file", "", "a", "k", "v", "[a]\nk=v\n"},
    {3, "replace a value", "[a]\nk=old\n", "a", "k", "new", "[a]\nk=new\n"},
    {4, "replace keeps the key's spelling and indentation", "[a]\n  KeY = old ; x\nz=1\n", "a", "key", "new",
     "[a]\n  KeY=new\nz=1\n"},
    {5, "a new key goes after the last entry, before blank lines", "[a]\nx=1\n\n[b]\ny=2\n", "a", "k", "v",
     "[a]\nx=1\nk=v\n\n[b]\ny=2\n"},
    {6, "a comment before the next section stays with it", "[a]\nx=1\n\n; about b\n[b]\n", "a", "k", "v",
     "[a]\nx=1\nk=v\n\n; about b\n[b]\n"},
    {7, "a section with only its header", "[a]\n\n[b]\n", "a", "k", "v", "[a]\nk=v\n\n[b]\n"},
    {8, "comments between entries stay in place", "[a]\nx=1\n; note\ny=2\n", "a", "k", "v",
     "[a]\nx=1\n; note\ny=2\nk=v\n"},
    {9, "a new section at the end, after a blank line", "[a]\nx=1\n", "b", "k", "v",
     "[a]\nx=1\n\n[b]\nk=v\n"},
    {10, "no second blank line before a new section", "[a]\nx=1\n\n", "b", "k", "v",
     "[a]\nx=1\n\n[b]\nk=v\n"},
    {11, "no final line ending: a new key", "[a]\nx=1", "a", "k", "v", "[a]\nx=1\nk=v\n"},
    {12, "no final line ending: a new section", "[a]\nx=1", "b", "k", "v", "[a]\nx=1\n\n[b]\nk=v\n"},
    {13, "no final line ending: the header is the last line", "[a]", "a", "k", "v", "[a]\nk=v\n"},
    {14, "no final line ending: replace the last line", "[a]\nk=1", "a", "k", "2", "[a]\nk=2"},
    {15, "CRLF is kept", "[a]\r\nx=1\r\n", "a", "k", "v", "[a]\r\nx=1\r\nk=v\r\n"},
    {16, "CR is kept", "[a]\rx=1\r", "b", "k", "v", "[a]\rx=1\r\r[b]\rk=v\r"},
    {17, "the first line ending sets the style", "[a]\r\nx=1\ny=2\n", "a", "k", "v",
     "[a]\r\nx=1\ny=2\nk=v\r\n"},
    {18, "the first of duplicate keys is replaced", "[a]\nk=1\nk=2\n", "a", "K", "new", "[a]\nk=new\nk=2\n"},
    {19, "the first of duplicate sections gets the key", "[a]\nx=1\n[A]\ny=2\n", "a", "k", "v",
     "[a]\nx=1\nk=v\n[A]\ny=2\n"},
    {20, "sections match without regard to case", "[Sect]\n", "SECT", "k", "v", "[Sect]\nk=v\n"},
    {21, "names are written without surrounding blanks", "", " b ", " k ", "v", "[b]\nk=v\n"},
    {22, "the value is written as given", "", "a", "k", " v ", "[a]\nk= v \n"},
    {23, "a null value removes the key", "[a]\nx=1\nk=2\ny=3\n", "a", "k", nullptr, "[a]\nx=1\ny=3\n"},
    {24, "removing a missing key changes nothing", "[a]\nx=1\n", "a", "k", nullptr, "[a]\nx=1\n"},
    {25, "a null key removes the section", "[a]\nx=1\n\n[b]\ny=2\n\n[c]\n", "b", nullptr, nullptr,
     "[a]\nx=1\n\n[c]\n"},
    {26, "removing the last section", "[a]\nx=1\n[b]\ny=2", "B", nullptr, nullptr, "[a]\nx=1\n"},
    {27, "a key in a `[` line's section", "[a]\n[b\nx=1\n", "a", "k", "v", "[a]\n[b\nx=1\nk=v\n"},
    {28, "a file of one blank line", "\n", "a", "k", "v", "\n[a]\nk=v\n"},
    {29, "UTF-8 text is written as it is", "", "\xE8\xA8\xAD", "k", "\xE8\xA1\xA8",
     "[\xE8\xA8\xAD]\nk=\xE8\xA1\xA8\n"},
    {30, "entries before any header are left alone", "k=1\n[a]\n", "a", "k", "2", "k=1\n[a]\nk=2\n"},
};

class ProfileWriteTable : public testing::TestWithParam<WriteCase> {};

// Writes one edit into a fresh folder, compares the whole file, and then reads the key back, so
// that the writer and the reader are held to the same rules.
TEST_P(ProfileWriteTable, ChangesOnlyWhatTheRuleSays) {
    const WriteCase& c = GetParam();
    ScratchDir dir;
    const fs::path file = dir / "edit.ini";
    if (c.before) WriteBytes(file, *c.before);
    // Success is also expected where there is nothing to change, as in case 24, which removes a
    // key that is not there.
    EXPECT_TRUE(Write(c.section, c.key, c.value, file)) << "case " << c.number;
    EXPECT_EQ(ReadBytes(file), c.after) << "case " << c.number << ": " << c.rule;
    // Removals have nothing to read back, and their null value must not reach TrimBlanks, since a
    // string_view cannot be built from a null pointer.
    if (c.key != nullptr && c.value != nullptr) {
        // The names go in exactly as they were written, so case 21 also needs the reader to ignore
        // the blanks in " b " and " k ". In case 18 the first of the duplicate keys must be the
        // one found: "new", not "2".
        EXPECT_EQ(Read(c.section, c.key, file), TrimBlanks(c.value))
            << "case " << c.number << " does not read back";
    }
}

// The number becomes part of the test's name, such as Case7, and gtest wants unique names within a
// suite, so a number must not be used twice.
INSTANTIATE_TEST_SUITE_P(Rules, ProfileWriteTable, testing::ValuesIn(kWriteCases),
                         [](const auto& info) { return "Case" + std::to_string(info.param.number); });

// Texts that must not reach a file. The nulls mean the same as in WriteCase, so removals are
// checked too.
struct RefusedCase {
    const char* why;
    const char* section;
    const char* key;
    const char* value;
};

// Most of these texts would read back as something other than what was given. The value
// "1\r\n[evil]\r\nx=2", written as it is, would end its line early and add a section of its own.
// Tests are named by position, so a row put in the middle renames those after it.
const RefusedCase kRefusedCases[] = {
    {"CR in a section", "a\rb", "k", "v"},
    {"LF in a section", "a\nb", "k", "v"},
    {"`]` in a section", "a]b", "k", "v"},
    {"CR in a key", "a", "k\rx", "v"},
    {"LF in a key", "a", "k\nx", "v"},
    {"`=` in a key", "a", "k=x", "v"},
    {"a key starting with `;`", "a", ";k", "v"},
    {"a key starting with `[`", "a", "[k", "v"},
    {"a key starting with `;` after blanks", "a", "  ;k", "v"},
    {"an empty key", "a", "", "v"},
    {"a key of blanks", "a", " \t ", "v"},
    {"CR in a value", "a", "k", "1\r2"},
    {"LF in a value", "a", "k", "1\n2"},
    {"CRLF in a value", "a", "k", "1\r\n[evil]\r\nx=2"},
    {"LF in a section to remove", "a\nb", nullptr, nullptr},
    {"`=` in a key to remove", "a", "k=x", nullptr},
};

class ProfileRefusal : public testing::TestWithParam<RefusedCase> {};

TEST_P(ProfileRefusal, RefusesAndLeavesTheFileAlone) {
    const RefusedCase& c = GetParam();
    ScratchDir dir;
    const fs::path file = dir / "refuse.ini";
    // The split header `[a\nb]` is there on purpose: a removal of section "a\nb" that merely
    // searched the raw bytes would find it and cut it out.
    const std::string before = "[a]\nk=old\n[a\nb]\n";
    WriteBytes(file, before);
    EXPECT_FALSE(Write(c.section, c.key, c.value, file)) << c.why;
    EXPECT_EQ(ReadBytes(file), before) << c.why;

    // Nothing at all is created for refused text: no file, no lock file, no store folder.
    const fs::path fresh = dir / "sub";
    // An empty folder is needed because the scratch folder already holds refuse.ini; here every
    // name that turns up comes from the refused call.
    fs::create_directory(fresh);
    EXPECT_FALSE(Write(c.section, c.key, c.value, fresh / "new.ini")) << c.why;
    EXPECT_TRUE(FolderNames(fresh).empty()) << c.why;
}

INSTANTIATE_TEST_SUITE_P(Texts, ProfileRefusal, testing::ValuesIn(kRefusedCases),
                         [](const auto& info) { return "Case" + std::to_string(info.index + 1); });

// gtest builds a new fixture object for each test, so every test starts with its own folder and
// with no settings.ini in it.
class ProfileWrite : public testing::Test {
protected:
    // Has to be declared before file_, whose initializer uses it; members are initialized in the
    // order of their declaration.
    ScratchDir dir_;
    fs::path file_ = dir_ / "settings.ini";
};

TEST_F(ProfileWrite, TheFolderMustExist) {
    EXPECT_FALSE(Write("a", "k", "v", dir_ / "missing" / "settings.ini"));
    EXPECT_FALSE(fs::exists(dir_ / "missing"));
    EXPECT_FALSE(Write("a", "k", "v", dir_.path())); // a folder in the file's place
    // A lock is named after its file with ".lock" added, so for a folder it would land next to the
    // scratch folder and not inside it, where a listing of the folder would miss it.
    EXPECT_FALSE(fs::exists(dir_.path().string() + ".lock")) << "a lock file beside a folder";
    // Called directly, because an fs::path cannot stand for a null file name.
    EXPECT_EQ(win16::WritePrivateProfileString("a", "k", "v", nullptr), win16::FALSE);
}

TEST_F(ProfileWrite, WhatIsWrittenReadsBack) {
    ASSERT_TRUE(Write("CONFIG", "TOP", "-26", file_));
    ASSERT_TRUE(Write("CONFIG", "LEFT", "-3", file_));
    ASSERT_TRUE(Write("RUN1", "Title", "Editor", file_));
    // Replaces TOP where it stands, so it stays ahead of LEFT in the bytes compared below,
    // although it was written last.
    ASSERT_TRUE(Write("CONFIG", "TOP", "10", file_));
    EXPECT_EQ(Read("config", "top", file_), "10");
    EXPECT_EQ(Read("CONFIG", "LEFT", file_), "-3");
    EXPECT_EQ(Read("RUN1", "Title", file_), "Editor");
    EXPECT_EQ(ReadBytes(file_), "[CONFIG]\nTOP=10\nLEFT=-3\n\n[RUN1]\nTitle=Editor\n");
    ASSERT_TRUE(Write("CONFIG", "LEFT", nullptr, file_));
    // "(default)" is what Read gives for a key it does not find, which tells a removed key from
    // one with an empty value.
    EXPECT_EQ(Read("CONFIG", "LEFT", file_), "(default)");
    ASSERT_TRUE(Write("RUN1", nullptr, nullptr, file_));
    EXPECT_EQ(Read("RUN1", "Title", file_), "(default)");
}

// A replacement written beside the old file and renamed over it has another inode number, since
// both files exist for a moment. An equal number therefore shows that the file was not replaced.
TEST_F(ProfileWrite, AnUnchangedValueDoesNotReplaceTheFile) {
    WriteBytes(file_, "[a]\nk=v\n");
    const ino_t inode = InodeOf(file_);
    EXPECT_TRUE(Write("a", "k", "v", file_));
    // Removing a key that is not there counts as no change, just like writing the value it already
    // has.
    EXPECT_TRUE(Write("a", "missing", nullptr, file_));
    EXPECT_EQ(InodeOf(file_), inode);
    // ...while a change does (that is how readers never see half a file).
    EXPECT_TRUE(Write("a", "k", "w", file_));
    EXPECT_NE(InodeOf(file_), inode);
    // Removing from a file that does not exist creates none.
    EXPECT_TRUE(Write("a", "k", nullptr, dir_ / "none.ini"));
    EXPECT_FALSE(fs::exists(dir_ / "none.ini"));
}

TEST_F(ProfileWrite, TheReplacedFileKeepsItsMode) {
    WriteBytes(file_, "[a]\nk=1\n");
    // 0600 is narrower than the 0644 that a new file gets under a umask of 022, so a replacement
    // that did not take over the old mode would show up.
    chmod(file_.c_str(), 0600);
    ASSERT_TRUE(Write("a", "k", "2", file_));
    struct stat info {};
    ASSERT_EQ(stat(file_.c_str(), &info), 0);
    // The mask drops the file type bits and keeps the permissions with the set-user-ID,
    // set-group-ID and sticky bits.
    EXPECT_EQ(info.st_mode & 07777, 0600u);

    // The mode of a new file depends on the umask of the process, so the test sets a known one:
    // 0666 without the bits of 022 is 0644.
    const mode_t oldMask = umask(022);
    ASSERT_TRUE(Write("a", "k", "1", dir_ / "new.ini"));
    umask(oldMask);
    ASSERT_EQ(stat((dir_ / "new.ini").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0644u);
}

TEST_F(ProfileWrite, LeavesOnlyTheFileAndItsLockBehind) {
    // Each round adds a new key, so the file really is replaced 20 times, and a temporary file
    // left by any round would appear in the listing.
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(Write("a", ("k" + std::to_string(i)).c_str(), "v", file_));
    // The lock file stays after the write. Vectors are compared in order, so the names are
    // expected sorted.
    EXPECT_EQ(FolderNames(dir_.path()), (std::vector<std::string>{"settings.ini", "settings.ini.lock"}));
}

TEST_F(ProfileWrite, TemporaryFilesOfKilledWritersAreCleanedUp) {
    WriteBytes(file_, "[a]\nk=1\n");
    // What a writer killed before its rename leaves: a part of a file under a temporary name, the
    // one of this file, or a random one (of earlier versions).
    WriteBytes(dir_ / ".settings.ini.tmp", "[a]\nk=pa");
    WriteBytes(dir_ / ".settings.ini.abcd1234.tmp", "[a]\nk=par");
    WriteBytes(dir_ / ".settings.ini.zzzzzzzz.tmp", "");
    // Has the same shape as the names above but belongs to another settings file; the cleanup must
    // go by the file name inside it, not by the ".tmp" ending alone.
    WriteBytes(dir_ / ".other.ini.abcd1234.tmp", "not ours");
    ASSERT_TRUE(Write("a", "k", "2", file_));
    EXPECT_EQ(ReadBytes(file_), "[a]\nk=2\n");
    // The three leftovers of settings.ini are gone after one successful write, the empty one
    // included.
    EXPECT_EQ(FolderNames(dir_.path()),
              (std::vector<std::string>{".other.ini.abcd1234.tmp", "settings.ini", "settings.ini.lock"}));
}

TEST_F(ProfileWrite, AFileNameAtTheNameLimitCanBeWritten) {
    // 255 bytes: its lock and temporary files cannot simply add to the name.
    const fs::path longName = dir_ / (std::string(251, 'x') + ".ini");
    ASSERT_TRUE(Write("a", "k", "1", longName));
    // The first write creates the file and the second replaces it, so both ways have to cope with
    // the long name.
    ASSERT_TRUE(Write("a", "k", "2", longName));
    EXPECT_EQ(ReadBytes(longName), "[a]\nk=2\n");
    // Two entries: the settings file and one more for its lock. Only the count is checked, so the
    // shortened name may change.
    EXPECT_EQ(FolderNames(dir_.path()).size(), 2u);
}

// Opening a FIFO for reading normally waits until a writer comes, so code that opens the path
// without care would hang this test instead of failing it.
TEST_F(ProfileWrite, WhatCannotBeReadIsNotReplaced) {
    // A FIFO in the file's place can be opened even by root, but is no settings file: neither a
    // read nor a write may hang on it, and the write must not put a file in its place.
    ASSERT_EQ(mkfifo(file_.c_str(), 0644), 0);
    EXPECT_EQ(Read("a", "k", file_), "(default)");
    EXPECT_FALSE(Write("a", "k", "2", file_));
    EXPECT_EQ(fs::status(file_).type(), fs::file_type::fifo);
}

// Three nulls with a file name succeed without creating that file, while a null section together
// with a key is refused.
TEST_F(ProfileWrite, AllNullsFlushTheCacheAndSucceed) {
    EXPECT_TRUE(Write(nullptr, nullptr, nullptr, file_));
    EXPECT_FALSE(Write(nullptr, "k", "v", file_));
    EXPECT_FALSE(fs::exists(file_));
}

// A settings file that is a symbolic link: the write goes where the link points, so the link
// survives; what the link leads to must be a regular file or nothing yet (in an existing folder).
struct LinkCase {
    const char* rule;
    const char* linkText;                   // relative to the scratch folder, or absolute
    std::optional<std::string_view> before; // the target's bytes; nullopt: no target
    bool written;
    // Null in the refused rows; the test reads it only when `written` is true.
    const char* target; // where the bytes must end up, relative to the scratch folder
};

const LinkCase kLinkCases[] = {
    {"an existing target changes", "real.ini", "[a]\nk=1\n", true, "real.ini"},
    {"a dangling link gets its target", "real.ini", std::nullopt, true, "real.ini"},
    {"a dangling link into a subfolder", "sub/real.ini", std::nullopt, true, "sub/real.ini"},
    {"a link to a link", "hop.ini", "[a]\nk=1\n", true, "real.ini"},
    {"a link whose target's folder is missing", "missing/real.ini", std::nullopt, false, nullptr},
    {"a link to a folder", "sub", std::nullopt, false, nullptr},
    {"a link to itself", "settings.ini", std::nullopt, false, nullptr},
};

class ProfileLinks : public testing::TestWithParam<LinkCase> {
protected:
    ScratchDir dir_;
    fs::path link_ = dir_ / "settings.ini";
};

TEST_P(ProfileLinks, WriteWhereTheLinkPointsOrNotAtAll) {
    const LinkCase& c = GetParam();
    // The folder and hop.ini are made for every row, whether it uses them or not, so the rows
    // differ only in the link and its target.
    fs::create_directory(dir_ / "sub");
    fs::create_symlink("real.ini", dir_ / "hop.ini");
    // The bytes go to real.ini even when the link names hop.ini, because that is where the chain
    // ends.
    if (c.before) WriteBytes(dir_ / "real.ini", *c.before);
    fs::create_symlink(c.linkText, link_);
    // Taken after the whole setup, the links included, so that any difference later comes from the
    // write.
    const std::vector<std::string> namesBefore = FolderNames(dir_.path());

    EXPECT_EQ(Write("a", "k", "2", link_), c.written);
    EXPECT_TRUE(fs::is_symlink(link_)) << "the link was replaced";
    // The link must keep its own text, for example "hop.ini", and not be rewritten to the place it
    // finally leads to.
    EXPECT_EQ(fs::read_symlink(link_), c.linkText);
    if (c.written) {
        // One expected text fits all written rows: either k=1 is replaced or a new file is made.
        EXPECT_EQ(ReadBytes(dir_ / c.target), "[a]\nk=2\n");
        EXPECT_EQ(Read("a", "k", link_), "2");
        EXPECT_TRUE(fs::exists(fs::path(dir_ / c.target).string() + ".lock"))
            << "the lock is beside the target";
    } else {
        EXPECT_EQ(FolderNames(dir_.path()), namesBefore) << "nothing is created beside it";
        // The link may point at this folder itself, so a stray lock or temporary file could also
        // end up inside it.
        EXPECT_TRUE(FolderNames(dir_ / "sub").empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Links, ProfileLinks, testing::ValuesIn(kLinkCases),
                         [](const auto& info) { return "Case" + std::to_string(info.index + 1); });

// Making a device node usually takes privileges, so the test skips itself where they are lacking.
TEST(ProfileDevices, ADeviceInTheFilesPlaceIsRefusedWithNoLockBesideIt) {
    ScratchDir dir;
    const fs::path device = dir / "null";
    // A device of our own, so that a wrong lock would land in the scratch folder, not in /dev.
    if (mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        GTEST_SKIP() << "this process may not make devices";
    fs::create_symlink("null", dir / "settings.ini");
    // The device is tried directly and through a link. The same two names are expected both times,
    // so neither attempt may leave a lock.
    for (const fs::path& file : {device, dir / "settings.ini"}) {
        EXPECT_FALSE(Write("a", "k", "v", file)) << file;
        EXPECT_EQ(FolderNames(dir.path()), (std::vector<std::string>{"null", "settings.ini"})) << file;
    }
    EXPECT_EQ(fs::status(device).type(), fs::file_type::character);
}

} // namespace
