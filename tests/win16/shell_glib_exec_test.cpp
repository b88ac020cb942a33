// Desktop entries started by ShellExecute against GLib's own launcher (Gio.DesktopAppInfo.launch):
// over a table of Exec lines and hostile file names, the program gets the arguments GLib gives it,
// and an Exec line with a field code inside quotes is refused a file (GLib would hand the name to a
// shell there). The program of every entry is the recorder: no case runs a command. (GLib also
// fills the deprecated %d %D %n %N with the file's folder and name; the Desktop Entry format says to
// remove them, and the bar does: shell_desktop_entry_test.cpp.)
#include "shell_test_support.h"
#include "win16.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

namespace {

using Args = std::vector<std::string>;

// The recorder as it is written at the start of each Exec line; "R" in the table.
constexpr std::string_view kRecorder = "R";

// Exec lines as a desktop file holds them, before its string escapes come off; those from the
// first with a field code inside quotes on are invalid for a file.
const std::vector<std::string> kExecLines = {
    "R %f",
    "R %F",
    "R %u",
    "R %U",
    "R --file=%f",
    "R %f %f",
    "R x%fy",
    "R",
    "R --only",
    "R %i %c %k",
    "R --name=%c --from=%k",
    "R %v %m %f",
    "R 100%% %f",
    "R \"%%f\" %f",
    "R %x %f",
    "R %F %U",
    "R \"a b\" 'c d' e\\\\ f %f",
    "R \"a\\\\\\\\b\" %f",
    "R \"\\\\$HOME \\\\`x\\\\` \\\\\"q\\\\\"\" %f",
    "R\t%f\t'\t'",
    "R %f#x",
    "R -c 'cat \"$1\"' sh %f",
    "R ''%f''",
};
const std::vector<std::string> kQuotedCodeLines = {
    "R -c 'echo \"%f\"'",
    "R -c \"echo \\\"%f\\\"\"",
    "R -c \"echo \\\\\"%f\\\\\"\"",
    "R -c \"cat %f > out\"",
    "R '%f'",
    "R \"%f\"",
    "R \"--name=%c\"",
    "R \\\\%f",
    "R %f #%f",
    "R #note %f",
    "R #note", // the file would be added in the comment
};

// The names of dropped files, in one folder.
const std::vector<std::string> kNames = {
    "plain.txt",
    "two words.txt",
    "$(touch X).txt",
    "\"; touch X; \".txt",
    "'; touch X; '.txt",
    "`touch X`.txt",
    "it's.txt",
    "back\\slash.txt",
    "a\\\"b.txt",
    "line\nbreak.txt",
    "100%f.txt",
    "%%.txt",
    "-rf",
    "#hash.txt",
    "tab\there; x",
    "日本語 ファイル.txt",
};

std::string hex(std::string_view text) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        out += digits[byte >> 4];
        out += digits[byte & 0x0f];
    }
    return out;
}

struct Case {
    std::string entry;
    std::string exec; // as written in the file
    std::string file; // empty: started without a file
    bool quotedCode = false;
};

class GlibExec : public testing::Test {
protected:
    GlibExec() {
        shell_test::CopyHelper(recorder);
        shell_test::MakeFolder(folder / "docs");
        shell_test::MakeFolder(folder / "glib");
        shell_test::MakeFolder(folder / "ours");
    }

    // An entry per Exec line (and one without Name and Icon), each with every name and with none.
    std::vector<Case> cases() const {
        std::vector<std::string> lines = kExecLines;
        lines.insert(lines.end(), kQuotedCodeLines.begin(), kQuotedCodeLines.end());
        std::vector<Case> all;
        for (std::size_t n = 0; n <= lines.size(); ++n) {
            const bool bare = n == lines.size(); // no Name, no Icon
            const std::string exec = bare ? std::string("R %c %i %f") : lines[n];
            std::string written = exec;
            written.replace(0, kRecorder.size(), recorder);
            const std::string entry = folder / ("e" + std::to_string(n) + ".desktop");
            shell_test::WriteFile(entry,
                                  "[Desktop Entry]\nType=Application\n" +
                                      std::string(bare ? "" : "Name=Tool \"q\" it's $x\nIcon=my-icon.png\n") +
                                      "Exec=" + written + "\n");
            const bool quotedCode = n >= kExecLines.size() && !bare;
            all.push_back({entry, exec, "", quotedCode});
            for (const std::string& name : kNames)
                all.push_back({entry, exec, (folder / "docs") + "/" + name, quotedCode});
        }
        return all;
    }

    const shell_test::TempFolder folder;
    const std::string recorder = folder / "recorder";
};

TEST_F(GlibExec, EveryEntryAndNameGetsGlibsArgumentsOrIsRefusedAFileForAQuotedFieldCode) {
    const std::vector<Case> all = cases();
    // GLib launches every case, each recorded in a file of its own.
    std::string list;
    for (std::size_t n = 0; n < all.size(); ++n)
        list += hex(all[n].entry) + "\t" + hex(all[n].file) + "\t" +
                hex(folder / ("glib/" + std::to_string(n))) + "\n";
    shell_test::WriteFile(folder / "list", list);
    const pid_t python = fork();
    ASSERT_GE(python, 0);
    if (python == 0) {
        execl("/usr/bin/python3", "python3", ZARVO_GLIB_LAUNCH, (folder / "list").c_str(), nullptr);
        _exit(127);
    }
    int status = -1;
    ASSERT_EQ(waitpid(python, &status, 0), python);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "GLib's launcher did not run (Debian's python3-gi and gir1.2-glib-2.0 are needed)";

    // Ours, the same cases.
    shell_test::ScopedEnvironment environment;
    std::vector<win16::UINT> results;
    const shell_test::CapturedStderr journal;
    for (std::size_t n = 0; n < all.size(); ++n) {
        environment.Set("ZARVO_RECORD", folder / ("ours/" + std::to_string(n)));
        results.push_back(static_cast<win16::UINT>(win16::ShellExecute(
            win16::HWND{}, nullptr, all[n].entry.c_str(), all[n].file.c_str(), "", win16::SW_SHOW)));
    }

    int equal = 0, refused = 0, bothRefused = 0;
    for (std::size_t n = 0; n < all.size(); ++n) {
        const Case& c = all[n];
        SCOPED_TRACE("Exec=" + c.exec + "  file=" + testing::PrintToString(c.file));
        const std::string glibRecord = folder / ("glib/" + std::to_string(n));
        if (c.quotedCode && !c.file.empty()) {
            EXPECT_EQ(results[n], 11u);
            ++refused;
            continue;
        }
        // What GLib cannot split, neither can we.
        if (shell_test::Exists(glibRecord + ".refused")) {
            EXPECT_EQ(results[n], 11u) << shell_test::ReadFile(glibRecord + ".refused");
            ++equal;
            ++bothRefused;
            continue;
        }
        const std::optional<shell_test::Record> glib = shell_test::WaitForRecord(glibRecord);
        ASSERT_TRUE(glib) << "GLib's launch was not recorded";
        EXPECT_GT(results[n], 32u);
        const std::optional<shell_test::Record> ours =
            shell_test::WaitForRecord(folder / ("ours/" + std::to_string(n)));
        ASSERT_TRUE(ours) << "our launch was not recorded";
        EXPECT_EQ(ours->args, glib->args);
        equal += ours->args == glib->args;
    }
    EXPECT_EQ(refused, static_cast<int>(kQuotedCodeLines.size() * kNames.size()));
    EXPECT_EQ(equal, static_cast<int>(all.size()) - refused);
    // Each refusal is one line naming the entry and the rule.
    const std::string text = journal.Text();
    EXPECT_EQ(static_cast<int>(std::count(text.begin(), text.end(), '\n')), refused + bothRefused);
    EXPECT_NE(
        text.find(": cannot open \"" + (folder / ("e" + std::to_string(kExecLines.size() + 1) + ".desktop")) +
                  "\": its Exec key has the field code %f inside double quotes, which the Desktop Entry "
                  "format forbids (field codes must not be used inside a quoted argument), so "
                  "it is not started with a file\n"),
        std::string::npos)
        << text;
    std::printf(
        "GLib's launcher beside ShellExecute: %zu cases, %d alike (%d refused by both), %d refused a file\n",
        all.size(), equal, bothRefused, refused);
}

} // namespace
