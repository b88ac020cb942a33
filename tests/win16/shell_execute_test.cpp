// ShellExecute starting real programs: the helper writes down what it received.
#include "shell/child_reaper.h"
#include "shell/launch_refusal.h"
#include "shell_test_support.h"
#include "win16.h"

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using shell_test::Record;
using shell_test::TempFolder;
using win16::ShellExecute;
using win16::UINT;

namespace {

using Args = std::vector<std::string>;

// Each test gets its own temporary folder, and ZARVO_RECORD tells the helper where in it to write
// down its arguments, folder and descriptors. A test calls run, judges the returned number, then
// either waits for the record (a start) or checks that it stays absent (a refusal). The fixtures
// below build on this one: some feed it tables of cases, others write desktop entries into the
// same folder.
class ShellExecuteTest : public testing::Test {
protected:
    ShellExecuteTest() {
        shell_test::MakeFolder(folder / "work");
        environment.Set("ZARVO_RECORD", record);
    }

    // Follows the Windows convention for the result: a number above 32 is a start, 32 or less is
    // an error code. Parameters and directory arrive as empty strings here, never as null
    // pointers, so NullFileIsNotFound calls ShellExecute itself. A null operation stands for the
    // default verb.
    static UINT run(const std::string& file, const std::string& parameters, const std::string& directory,
                    const char* operation = nullptr) {
        return static_cast<UINT>(ShellExecute(win16::HWND{}, operation, file.c_str(), parameters.c_str(),
                                              directory.c_str(), win16::SW_SHOW));
    }

    // A copy of the helper on PATH (before everything else) under `name`.
    void helperOnPath(const std::string& name) {
        shell_test::MakeFolder(folder / "bin");
        shell_test::CopyHelper(folder / ("bin/" + name));
        // The old value is copied into the new string before Set changes the variable, so the
        // pointer from getenv is not used afterwards. Our folder goes first, so the helper wins
        // over an installed program of the same name.
        const char* path = std::getenv("PATH");
        environment.Set("PATH", (folder / "bin") + ":" + (path != nullptr ? path : "/usr/bin:/bin"));
    }

    // A fatal ASSERT needs a function that returns void, so a missing record is noted with
    // ADD_FAILURE and an empty Record goes back. The caller's comparisons then still run and may
    // fail as well.
    Record waitForRecord() const {
        const std::optional<Record> r = shell_test::WaitForRecord(record);
        if (!r) ADD_FAILURE() << "the helper did not start";
        return r.value_or(Record{});
    }

    // Must stay above `record`: members are initialised in the order of their declaration, and
    // `record` is built from this path.
    TempFolder folder;
    shell_test::ScopedEnvironment environment;
    const std::string record = folder / "record";
    const std::string helper = ZARVO_RECORD_ARGS;
};

// ---- the parameter line ---------------------------------------------------------------------------

class ParameterLine : public ShellExecuteTest, public testing::WithParamInterface<const char*> {};

// '@' in a case stands for the test's folder.
std::string inFolder(std::string text, const std::string& folder) {
    // The search goes on behind the inserted path, so an '@' in the folder's own name is not
    // replaced again and the loop ends. With folder "/tmp/a" (6 characters), "touch @/x" has its
    // '@' at 6, becomes "touch /tmp/a/x", and the next search starts at 12.
    for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + folder.size()))
        text.replace(at, 1, folder);
    return text;
}

// The one line a refusal leaves on standard error: the file as `shown` (quoted, escaped) and why.
std::string refusalLine(std::string_view shown, std::string_view reason) {
    // The escaping is borrowed from win16::Quoted, so a test that compares against this line does
    // not pin down how odd characters look. RefusalIsOneLineNamingTheFileAndTheReason spells that
    // out by hand.
    return shell_test::ProgramName() + ": cannot open " + win16::Quoted(shown) + ": " + std::string(reason) +
           "\n";
}

TEST_P(ParameterLine, ArrivesWholeAsTheOneArgument) {
    const std::string line = inFolder(GetParam(), folder.path());
    ASSERT_GT(run(helper, line, folder / "work"), 32u);
    const Record r = waitForRecord();
    // An empty line must give no argument at all, not one empty argument. Any other line is a
    // single argument: "two words" arrives as one string with its blank.
    EXPECT_EQ(r.args, line.empty() ? Args{} : Args{line});
    EXPECT_EQ(r.cwd, folder / "work");
    // Had a shell seen the line, these would exist.
    EXPECT_FALSE(shell_test::Exists(folder / "by-dollar"));
    EXPECT_FALSE(shell_test::Exists(folder / "by-backquote"));
    EXPECT_FALSE(shell_test::Exists(folder / "by-semicolon"));
    EXPECT_FALSE(shell_test::Exists(folder / "by-redirect"));
}

// Beside shell syntax, the cases cover texts that something on the way could take for its own:
// options ("--help"), desktop entry field codes ("%f %U %%"), a variable, a home folder and a
// wildcard. Blanks at both ends and a line feed must survive too.
INSTANTIATE_TEST_SUITE_P(ShellExecute, ParameterLine,
                         testing::Values("", "plain", "two words", "  blanks around  ", "\"double quoted\"",
                                         "'single quoted'", "a;touch @/by-semicolon", "$(touch @/by-dollar)",
                                         "`touch @/by-backquote`", "first line\nsecond line", "-leading-dash",
                                         "--help", "tab\there", "back\\slash\\", "%f %U %% $HOME ~ *",
                                         "a | b > @/by-redirect && c", "日本語 ファイル.txt"));

// ---- the detached child -----------------------------------------------------------------------------

TEST_F(ShellExecuteTest, ChildIsDetachedAndReapedOnceItEnds) {
    // Descriptors without close-on-exec must still stay behind.
    const int extra = open("/dev/null", O_RDONLY);
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    // Taken before the start, so that the new child is not in it and the check at the end can tell
    // when that child is gone.
    const std::set<pid_t> before = shell_test::ChildProcesses();

    const UINT result = run(helper, "x", "");
    const Record r = waitForRecord();
    // These must stay open until run has returned, or the child would have nothing to inherit and
    // the count of descriptors would prove nothing.
    close(extra);
    close(pipeEnds[0]);
    close(pipeEnds[1]);

    EXPECT_EQ(result, 33u);
    EXPECT_TRUE(r.stdinIsDevNull);
    // Standard input, output and error. Had /dev/null and the two pipe ends come along, the helper
    // would count 6.
    EXPECT_EQ(r.openDescriptors, 3);
    EXPECT_TRUE(r.sessionLeader);
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    EXPECT_EQ(r.cwd, cwd); // no folder given: ours
    // The helper ends after its record; what the event loop calls then leaves no zombie (children
    // of earlier tests may go too).
    EXPECT_TRUE(testing_support::WaitFor([&] {
        win16::ReapEndedChildren();
        // True once no child is left that was not there before; both sets are sorted, as includes
        // requires. With {100} before and {100, 205} now it is false until 205 is reaped; if 100
        // goes as well, the empty set still passes.
        return std::ranges::includes(before, shell_test::ChildProcesses());
    }));
}

// grep started straight from a desktop entry shows what the exec handed over; a shell in between
// would clear the mask itself. Its standard output is ours, pointed at a file for the call.
TEST_F(ShellExecuteTest, ChildGetsDefaultSignalsAndAnEmptyMask) {
    const std::string entry = folder / "signals.desktop";
    shell_test::WriteFile(
        entry, "[Desktop Entry]\nType=Application\nExec=grep -E \"^Sig(Blk|Ign)\" /proc/self/status\n");
    struct sigaction ignore {
    }, saved{};
    // An ignored signal stays ignored across an exec, and so does the blocked mask set below.
    // Unless the start resets both, grep would show them in its own status.
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGUSR1, &ignore, &saved);
    sigset_t usr2, savedMask;
    sigemptyset(&usr2);
    sigaddset(&usr2, SIGUSR2);
    pthread_sigmask(SIG_BLOCK, &usr2, &savedMask);
    // Text still buffered for standard output must go out first, or a later flush could land in
    // the file that descriptor 1 is about to point at.
    fflush(stdout);
    const int savedOut = dup(1);
    const int out = open((folder / "signals").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    dup2(out, 1);
    const UINT result = run(entry, "", "");
    // The child holds its own copy of descriptor 1, so ours can be put back as soon as run
    // returns. Descriptor, mask and signal action are restored before the first assertion, because
    // a failing ASSERT leaves the test at once and would carry them into later tests.
    dup2(savedOut, 1);
    close(savedOut);
    close(out);
    pthread_sigmask(SIG_SETMASK, &savedMask, nullptr);
    sigaction(SIGUSR1, &saved, nullptr);

    ASSERT_GT(result, 32u);
    std::string text;
    // grep runs on its own after run returns, so the file may be empty or half written at first.
    // Two line ends mean both lines are there; the wait gives up after 750 rounds of 20 ms, which
    // is 15 seconds.
    for (int i = 0; i < 750 && std::count(text.begin(), text.end(), '\n') < 2; ++i) {
        usleep(20000);
        text = shell_test::ReadFile(folder / "signals");
    }
    // Each mask is hexadecimal, with signal n at bit n-1. Where SIGUSR1 is 10 and SIGUSR2 is 12,
    // as on x86 Linux, a leftover would show as 200 in SigIgn or 800 in SigBlk.
    EXPECT_EQ(text, "SigBlk:\t0000000000000000\nSigIgn:\t0000000000000000\n");
}

// ---- finding the program ----------------------------------------------------------------------------

constexpr const char* kNotOnPath =
    "no such program beside this one or on PATH (a name without a folder is never "
    "looked for in the working folder)";

TEST_F(ShellExecuteTest, FindsTheProgramByItsWindowsNameOnPath) {
    // The file on PATH is in small letters and has no extension, so the call below succeeds only
    // if ".EXE" is dropped and the case of the name does not matter.
    helperOnPath("zarvo_record_args");
    ASSERT_GT(run("ZARVO_RECORD_ARGS.EXE", "from path", ""), 32u);
    EXPECT_EQ(waitForRecord().args, Args{"from path"});
}

// A program planted beside a dropped file (the working folder of its start) never runs: the name
// is the program on PATH, or nothing.
TEST_F(ShellExecuteTest, ABareNameNeverRunsAProgramPlantedInTheWorkingFolder) {
    // The planted files are working scripts with an execute bit, so a wrong lookup would really
    // run one and leave this marker behind.
    const std::string marker = folder / "planted-ran";
    for (const char* name : {"recorder", "notepad", "gnome-text-editor", "Viewer"})
        shell_test::WriteFile(folder / ("work/" + std::string(name)), "#!/bin/sh\ntouch '" + marker + "'\n",
                              0755);
    helperOnPath("gnome-text-editor"); // the first of the editors NOTEPAD stands for
    const shell_test::CapturedStderr journal;
    EXPECT_EQ(run("recorder", "memo.txt", folder / "work"), 2u);
    EXPECT_EQ(journal.Text(), refusalLine("recorder", kNotOnPath));
    EXPECT_EQ(run("VIEWER.EXE", "memo.txt", folder / "work"), 2u);
    for (const char* name : {"gnome-text-editor", "NOTEPAD.EXE", "notepad"}) {
        // Removes the record of the round before, which waitForRecord would otherwise take for
        // this round's. In the first round nothing has started yet, so a missing file is fine.
        ASSERT_EQ(::unlink(record.c_str()) == 0 || errno == ENOENT, true);
        ASSERT_GT(run(name, folder / "work/memo.txt", folder / "work"), 32u) << name;
        const Record r = waitForRecord();
        EXPECT_EQ(r.args, Args{folder / "work/memo.txt"}) << name;
        EXPECT_EQ(r.cwd, folder / "work") << name;
    }
    // The current folder is no better a place to look.
    char saved[4096];
    ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
    ASSERT_EQ(chdir((folder / "work").c_str()), 0);
    // The current folder belongs to the whole process, so the result is only kept here and judged
    // after the old folder is back; a failed check cannot strand later tests in a folder that gets
    // deleted.
    const UINT fromCurrent = run("recorder", "", "");
    ASSERT_EQ(chdir(saved), 0);
    EXPECT_EQ(fromCurrent, 2u);
    EXPECT_FALSE(shell_test::Exists(marker));
}

TEST_F(ShellExecuteTest, NotepadStartsTheTextEditor) {
    helperOnPath("mousepad");
    ASSERT_GT(run("NOTEPAD.EXE", "readme.txt", folder / "work"), 32u);
    EXPECT_EQ(waitForRecord().args, Args{"readme.txt"});
}

TEST_F(ShellExecuteTest, OnlyTheOpenVerbIsKnown) {
    const shell_test::CapturedStderr journal;
    EXPECT_EQ(run(helper, "x", "", "print"), 31u);
    EXPECT_EQ(win16::GetLastError(), win16::ERROR_NO_ASSOCIATION);
    EXPECT_EQ(journal.Text(), refusalLine(helper, "the operation \"print\" is not known, only \"open\""));
    EXPECT_EQ(run(helper, "x", "", "explore"), 31u);
    // Has to come before the "OPEN" call: up to here a record could only stem from one of the
    // refused verbs. "OPEN" itself shows that the verb's case does not matter.
    EXPECT_TRUE(shell_test::StaysUnrecorded(record));
    EXPECT_GT(run(helper, "x", "", "OPEN"), 32u);
    EXPECT_EQ(waitForRecord().args, Args{"x"});
}

// ---- errors -----------------------------------------------------------------------------------------

struct ErrorCase {
    const char* file;       // '@' is the test's folder; "HELPER" the helper
    const char* parameters; // "HUGE" is a line longer than the system takes for one argument
    const char* directory;
    UINT expected;
    const char* shown; // the file the refusal names; '@' and "HELPER" as in `file`
    const char* reason;
};

class ShellExecuteError : public ShellExecuteTest, public testing::WithParamInterface<ErrorCase> {
protected:
    // Only a text that is exactly "HELPER" becomes the helper's path; anything else just has its
    // '@' filled in. The same expansion serves `file` and `shown`, so both name the same path.
    std::string expand(const char* text) const {
        return text == std::string_view("HELPER") ? helper : inFolder(text, folder.path());
    }
};

TEST_P(ShellExecuteError, IsReportedOnStandardErrorAndNothingStarts) {
    const ErrorCase& c = GetParam();
    shell_test::WriteFile(folder / "plain-file", "x");
    // The ELF magic bytes with no valid header behind them, so the exec fails with ENOEXEC. The
    // literal is in two pieces because "\x7fE" would take the E as another hexadecimal digit.
    shell_test::WriteFile(folder / "garbage",
                          "\x7f"
                          "ELF?garbage",
                          0755);
    shell_test::WriteFile(folder / "no-interpreter", "#!/nonexistent/zarvo-interpreter\n", 0755);
    // Some ways to start a program hand a file without a #! line to the shell. This one would then
    // create by-shell, which the test checks for at the end.
    shell_test::WriteFile(folder / "no-hash-bang", inFolder("touch @/by-shell\n", folder.path()), 0755);
    // 256 * 1024 is 262144 bytes. Linux takes at most 32 pages for one argument, 131072 bytes with
    // 4 KiB pages, so the exec fails with E2BIG although the total might have fitted.
    const std::string parameters =
        c.parameters == std::string_view("HUGE") ? std::string(256 * 1024, 'x') : c.parameters;
    const shell_test::CapturedStderr journal;
    EXPECT_EQ(run(expand(c.file), parameters, inFolder(c.directory, folder.path())), c.expected) << c.file;
    EXPECT_EQ(journal.Text(), refusalLine(expand(c.shown), inFolder(c.reason, folder.path())));
    EXPECT_FALSE(shell_test::Exists(folder / "by-shell"));
    EXPECT_TRUE(shell_test::StaysUnrecorded(record, std::chrono::milliseconds(100)));
}

constexpr const char* kNoHashBang = "the file is not a program and has no #! line (ENOEXEC)";

// A missing file gives 2 and a missing folder 3, whether the folder is the file's own or the
// working one. "sub/program" shows that a relative path with a folder part is resolved against the
// call's folder. Text outside the code page follows the same split: 2 for the name or the
// parameters, 3 for the working folder. "\xc3(" and "\xe2\x82" are UTF-8 sequences broken off too
// early.
INSTANTIATE_TEST_SUITE_P(
    ShellExecute, ShellExecuteError,
    testing::Values(
        ErrorCase{"zarvo-no-such-program", "", "", 2, "zarvo-no-such-program", kNotOnPath},
        ErrorCase{"zarvo-no-such.exe", "", "@", 2, "zarvo-no-such.exe", kNotOnPath},
        ErrorCase{"@/missing", "", "", 2, "@/missing", "no such file"},
        ErrorCase{"", "", "", 2, "", "no file was named"},
        ErrorCase{"/zarvo-no-such-folder/program", "", "", 3, "/zarvo-no-such-folder/program",
                  "its folder \"/zarvo-no-such-folder/\" does not exist"},
        ErrorCase{"sub/program", "", "@", 3, "sub/program", "its folder \"@/sub/\" does not exist"},
        ErrorCase{"HELPER", "", "@/missing-folder", 3, "HELPER",
                  "the working folder \"@/missing-folder\" does not exist"},
        ErrorCase{"HELPER", "", "@/plain-file", 3, "HELPER",
                  "the working folder \"@/plain-file\" is not a folder"},
        // what the exec itself says, by its errno
        ErrorCase{"@/garbage", "", "", 11, "@/garbage", kNoHashBang},
        ErrorCase{"@/no-interpreter", "", "", 2, "@/no-interpreter",
                  "the program, or the interpreter its #! line names, does not exist (ENOENT)"},
        ErrorCase{"@/no-hash-bang", "", "", 11, "@/no-hash-bang", kNoHashBang},
        ErrorCase{"HELPER", "HUGE", "", 8, "HELPER", "the parameters are too long (E2BIG)"},
        // texts that are not in the code page (UTF-8 here) are refused
        ErrorCase{"HELPER", "bad \xff byte", "", 2, "HELPER", "the parameters are not text of the code page"},
        ErrorCase{"@/\xc3(", "", "", 2, "@/\xc3(", "the name is not text of the code page"},
        ErrorCase{"HELPER", "", "@/\xe2\x82", 3, "HELPER",
                  "the working folder's name is not text of the code page"}));

// The line as a person reads it in the journal, and one line whatever the name holds.
TEST_F(ShellExecuteTest, RefusalIsOneLineNamingTheFileAndTheReason) {
    const std::string script = folder / "y.sh";
    shell_test::WriteFile(script, "echo hello\n", 0755);
    const std::string odd = folder / "two\nlines \"quoted\"";
    shell_test::WriteFile(odd, "echo hello\n", 0755);
    const shell_test::CapturedStderr journal;
    EXPECT_EQ(run(script, "", ""), 11u);
    EXPECT_EQ(journal.Text(), shell_test::ProgramName() + ": cannot open \"" + script +
                                  "\": the file is not a program and has no #! line (ENOEXEC)\n");
    // The captured text keeps growing, so the second refusal is whatever follows the length of the
    // first.
    const std::string before = journal.Text();
    EXPECT_EQ(run(odd, "", ""), 11u);
    EXPECT_EQ(journal.Text().substr(before.size()),
              shell_test::ProgramName() + ": cannot open \"" + folder.path() +
                  "/two\\nlines \\\"quoted\\\"\": the file is not a program and has no #! line (ENOEXEC)\n");
}

TEST_F(ShellExecuteTest, AStartLeavesNothingOnStandardError) {
    const shell_test::CapturedStderr journal;
    ASSERT_GT(run(helper, "x", ""), 32u);
    // Waits until the helper has written its record, so the journal is read after the child has
    // really run and not just after run returned.
    waitForRecord();
    EXPECT_EQ(journal.Text(), "");
}

TEST_F(ShellExecuteTest, NullFileIsNotFound) {
    // A null file gives the same 2 as the empty name in the error table.
    EXPECT_EQ(static_cast<UINT>(ShellExecute(win16::HWND{}, nullptr, nullptr, nullptr, nullptr, 0)), 2u);
    // null parameters and folder are empty ones
    EXPECT_GT(static_cast<UINT>(ShellExecute(win16::HWND{}, nullptr, helper.c_str(), nullptr, nullptr, 0)),
              32u);
    EXPECT_EQ(waitForRecord().args, Args{});
}

TEST_F(ShellExecuteTest, ProgramBeingWrittenIsASharingViolation) {
    shell_test::CopyHelper(folder / "copy");
    // Linux refuses to execute a file that someone holds open for writing (ETXTBSY). The
    // descriptor therefore has to stay open during run.
    const int writer = open((folder / "copy").c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    const shell_test::CapturedStderr journal;
    EXPECT_EQ(run(folder / "copy", "x", ""), 26u);
    EXPECT_EQ(win16::GetLastError(), win16::ERROR_SHARING_VIOLATION);
    EXPECT_EQ(journal.Text(), refusalLine(folder / "copy", "the program is open for writing (ETXTBSY)"));
    // Closed before the last check, so that a start merely put off until the file is free would
    // still show up in the record.
    close(writer);
    EXPECT_TRUE(shell_test::StaysUnrecorded(record));
}

// Root may run anything with an execute bit, so a root test asks as "nobody" in a child process.
TEST_F(ShellExecuteTest, ProgramThisUserMayNotRunIsAccessDenied) {
    // The child may become another user, who has to be able to pass through the folder. Without
    // this the refusal could come from the folder and not from the file's own mode.
    ASSERT_EQ(chmod(folder.path().c_str(), 0755), 0);
    // An ordinary user owns the file, and the owner's bits alone count for an owner, even one in
    // the group. As "nobody" without extra groups the child falls under the others. Both classes
    // have no bits here.
    shell_test::WriteFile(folder / "theirs", "#!/bin/sh\n", 0070); // executable for the group only
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The user is changed last, because dropping groups and changing the group need the
        // privileges that setuid gives away. Exit status 100 marks a failed change, so it cannot
        // pass for the expected 5.
        if (getuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
            _exit(100);
        // The number travels back as the exit status, since a failed expectation in the child
        // would not reach the parent's results. _exit skips the exit handlers and buffers copied
        // from the parent.
        _exit(static_cast<int>(run(folder / "theirs", "", "")));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 5);
}

// Starts that the system's limits refused, in Windows' numbers: SE_ERR_OOM (8) is "not enough
// memory to complete the operation", 0 "the operating system is out of memory or resources"; and
// the last errors that say so.
TEST(StartRefusal, LimitsAreWindowsMemoryAndResourceCodes) {
    using win16::SpawnStep;
    struct Case {
        SpawnStep step;
        int error;
        UINT code;
        // Only the beginning of the reason: for a failed setup, more text may follow the colon.
        const char* reason;
        win16::DWORD lastError;
    };
    constexpr win16::DWORD memory = win16::ERROR_NOT_ENOUGH_MEMORY;
    constexpr win16::DWORD resources = win16::ERROR_NO_SYSTEM_RESOURCES;
    const Case cases[] = {
        {SpawnStep::Exec, ENOMEM, win16::SE_ERR_OOM, "out of memory (ENOMEM)", memory},
        {SpawnStep::Exec, E2BIG, win16::SE_ERR_OOM, "the parameters are too long (E2BIG)", memory},
        {SpawnStep::Exec, EAGAIN, win16::kOutOfResources, "no more processes may be started (EAGAIN)",
         resources},
        {SpawnStep::Exec, EMFILE, win16::kOutOfResources, "too many open files (EMFILE)", resources},
        {SpawnStep::Exec, ENFILE, win16::kOutOfResources, "too many open files in the system (ENFILE)",
         resources},
        {SpawnStep::Setup, ENOMEM, win16::SE_ERR_OOM, "the start could not be prepared: ", memory},
        {SpawnStep::Setup, EBADF, win16::kOutOfResources, "the start could not be prepared: ", resources},
        {SpawnStep::Exec, EIO, win16::kOutOfResources, "", resources}, // no number of its own: the catch-all
    };
    for (const Case& c : cases) {
        // The step matters beside the error: ENOMEM gives the same code at both steps, but the
        // exec has a sentence of its own for it while the setup shares one opening.
        const win16::Refusal refusal = win16::StartRefusal({c.step, c.error}, "");
        EXPECT_EQ(refusal.code, c.code) << c.reason;
        EXPECT_TRUE(refusal.reason.starts_with(c.reason)) << refusal.reason;
        EXPECT_EQ(win16::LastErrorOf(refusal), c.lastError) << c.reason;
    }
    // Pinned because callers see this very number; like the other refusals it must stay at or
    // below 32.
    EXPECT_EQ(win16::kOutOfResources, 0u);
}

// ---- desktop entries --------------------------------------------------------------------------------

class DesktopEntryStart : public ShellExecuteTest {
protected:
    DesktopEntryStart() {
        shell_test::MakeFolder(folder / "my tools");
        shell_test::CopyHelper(program);
    }

    // Every call overwrites the same app.desktop, so a path returned earlier then leads to the new
    // contents. The keys land in the one group of the file and need their own line ends.
    std::string entry(const std::string& keys) const {
        const std::string path = folder / "app.desktop";
        shell_test::WriteFile(path, "[Desktop Entry]\nType=Application\nName=Recorder\n" + keys);
        return path;
    }

    // The blank in the folder's name is deliberate work for the Exec parser: unquoted, the path
    // would fall apart into two words.
    const std::string program = folder / "my tools/record args";
};

TEST_F(DesktopEntryStart, ExecGetsTheLineForItsFileCode) {
    const std::string path = entry("Exec=\"" + program + "\" --flag %f\nPath=" + (folder / "work") + "\n");
    ASSERT_GT(run(path, "a b;$(touch x) \"q\"", ""), 32u);
    const Record r = waitForRecord();
    // %f takes the whole parameter line as one argument. It is neither split at its blanks nor
    // stripped of its quotes, and $(touch x) stays text.
    EXPECT_EQ(r.args, (Args{"--flag", "a b;$(touch x) \"q\""}));
    EXPECT_EQ(r.cwd, folder / "work"); // Path, since no folder was given
    EXPECT_TRUE(r.sessionLeader);
    EXPECT_EQ(r.openDescriptors, 3);
}

TEST_F(DesktopEntryStart, TheCallsFolderBeatsPathAndAnEmptyLineGivesNoArgument) {
    shell_test::MakeFolder(folder / "other");
    const std::string path = entry("Exec=\"" + program + "\" --flag %U\nPath=" + (folder / "work") + "\n");
    ASSERT_GT(run(path, "", folder / "other"), 32u);
    const Record r = waitForRecord();
    // With no file %U vanishes altogether; an empty second argument would fail here.
    EXPECT_EQ(r.args, Args{"--flag"});
    EXPECT_EQ(r.cwd, folder / "other");
}

// As GLib, KDE and the file managers start it: the file goes at the end.
TEST_F(DesktopEntryStart, ExecWithoutFileCodeGetsTheFileAtItsEnd) {
    // %z is no field code of the Desktop Entry format. It is dropped, and since it does not count
    // as a place for the file, "a file" is added behind "--only".
    const std::string path = entry("Exec=\"" + program + "\" --only %z\n");
    ASSERT_GT(run(path, "a file", ""), 32u);
    EXPECT_EQ(waitForRecord().args, (Args{"--only", "a file"}));
}

// A field code inside quotes is refused a file, whatever the name; without a file the entry starts.
TEST_F(DesktopEntryStart, AFieldCodeInsideQuotesIsRefusedAFileButStartsWithout) {
    // In the file the last argument reads "echo \"%f\"", an escaped pair of quotes inside a quoted
    // argument. Without a file the code becomes nothing, which leaves echo "" as the argument.
    const std::string path = entry("Exec=\"" + program + "\" -c \"echo \\\"%f\\\"\"\n");
    const shell_test::CapturedStderr journal;
    win16::SetLastError(win16::ERROR_SUCCESS);
    EXPECT_EQ(run(path, "plain.txt", ""), 11u);
    // The caller can tell this refusal from the other 11s, and say why.
    EXPECT_EQ(win16::GetLastError(), win16::ERROR_DESKTOP_ENTRY_QUOTED_FIELD_CODE);
    EXPECT_EQ(journal.Text(),
              refusalLine(path,
                          "its Exec key has the field code %f inside double quotes, which the Desktop Entry "
                          "format forbids (field codes must not be used inside a quoted argument), so "
                          "it is not started with a file"));
    EXPECT_TRUE(shell_test::StaysUnrecorded(record, std::chrono::milliseconds(100)));
    ASSERT_GT(run(path, "", ""), 32u);
    EXPECT_EQ(waitForRecord().args, (Args{"-c", "echo \"\""}));
    // A start leaves the last error as it was.
    EXPECT_EQ(win16::GetLastError(), win16::ERROR_DESKTOP_ENTRY_QUOTED_FIELD_CODE);
}

// A relative program of an entry is found from its Path, never from the call's folder (a dropped
// file's).
TEST_F(DesktopEntryStart, ARelativeProgramIsFoundFromItsPathNotFromTheCallsFolder) {
    shell_test::MakeFolder(folder / "download");
    shell_test::WriteFile(folder / "download/tool", "#!/bin/sh\ntouch '" + (folder / "planted-ran") + "'\n",
                          0755);
    shell_test::CopyHelper(folder / "work/tool");
    // Finding the program and choosing the child's folder are separate: ./tool in both keys is
    // looked up in work, while the child then runs in download, the folder of the call.
    const std::string path = entry("Exec=./tool %f\nTryExec=./tool\nPath=" + (folder / "work") + "\n");
    ASSERT_GT(run(path, "memo.txt", folder / "download"), 32u);
    const Record r = waitForRecord();
    EXPECT_EQ(r.args, Args{"memo.txt"});
    EXPECT_EQ(r.cwd, folder / "download");
    // Rewrites the same entry without its Path. ./tool now has no folder to be found from, and the
    // refusal is 2 although download holds a file of that name.
    const std::string withoutPath = entry("Exec=./tool %f\n");
    EXPECT_EQ(run(withoutPath, "memo.txt", folder / "download"), 2u);
    EXPECT_FALSE(shell_test::Exists(folder / "planted-ran"));
}

TEST_F(DesktopEntryStart, ExecProgramIsLookedUpOnPath) {
    helperOnPath("zarvo-recorder");
    const std::string path = entry("Exec=zarvo-recorder %k\n");
    ASSERT_GT(run(path, "", ""), 32u);
    // %k stands for the location of the desktop entry itself, so the helper receives the path that
    // was opened.
    EXPECT_EQ(waitForRecord().args, Args{path});
}

struct EntryErrorCase {
    const char* keys; // "PROGRAM" is the helper's copy, '@' the folder
    UINT expected;
    const char* reason;
    win16::DWORD lastError; // what GetLastError says after it
};

class DesktopEntryError : public DesktopEntryStart, public testing::WithParamInterface<EntryErrorCase> {};

TEST_P(DesktopEntryError, IsReportedOnStandardErrorAndNothingStarts) {
    std::string keys = inFolder(GetParam().keys, folder.path());
    // '@' is filled in first, so the program's path is not searched for it. The path goes in with
    // quotes because of its blank, replacing the 7 characters of the first PROGRAM.
    if (const std::size_t at = keys.find("PROGRAM"); at != std::string::npos)
        keys.replace(at, 7, "\"" + program + "\"");
    const std::string path = entry(keys);
    const shell_test::CapturedStderr journal;
    // Cleared first, so that the value checked below must come from this call and not from an
    // earlier refusal.
    win16::SetLastError(win16::ERROR_SUCCESS);
    EXPECT_EQ(run(path, "x", ""), GetParam().expected) << keys;
    EXPECT_EQ(win16::GetLastError(), GetParam().lastError) << keys;
    EXPECT_EQ(journal.Text(), refusalLine(path, inFolder(GetParam().reason, folder.path())));
    EXPECT_TRUE(shell_test::StaysUnrecorded(record, std::chrono::milliseconds(100)));
}

constexpr const char* kBadExec = "the Exec key of the desktop entry is missing or not valid";

// The cases differ by small steps: a quote that is never closed and a lone %f make the key
// invalid, while "x%f" is refused because the file would choose the program. A missing program
// gives 2, a missing Path folder 3. The last entry names itself as its program: the file exists
// but is no program, hence 5 and not 2.
INSTANTIATE_TEST_SUITE_P(
    ShellExecute, DesktopEntryError,
    testing::Values(
        EntryErrorCase{"Exec=PROGRAM -c \"cat %f\"\n", 11,
                       "its Exec key has the field code %f inside double quotes, which the Desktop "
                       "Entry format forbids (field codes must not be used inside a quoted "
                       "argument), so it is not started with a file",
                       win16::ERROR_DESKTOP_ENTRY_QUOTED_FIELD_CODE},
        EntryErrorCase{"Exec=PROGRAM \"%f\n", 11, kBadExec, win16::ERROR_BAD_FORMAT},
        EntryErrorCase{"Exec=%f\n", 11, kBadExec, win16::ERROR_BAD_FORMAT},
        EntryErrorCase{
            "Exec=x%f\n", 11,
            "the program of its Exec key would come from the file (a field code in its first word)",
            win16::ERROR_BAD_FORMAT},
        EntryErrorCase{"Exec=\n", 11, kBadExec, win16::ERROR_BAD_FORMAT},
        EntryErrorCase{"Exec=zarvo-no-such-program %f\n", 2,
                       "the program of its Exec key, \"zarvo-no-such-program\", is not found",
                       win16::ERROR_FILE_NOT_FOUND},
        EntryErrorCase{"Exec=PROGRAM %f\nTryExec=zarvo-no-such-program\n", 2,
                       "the program of its TryExec key, \"zarvo-no-such-program\", is not installed",
                       win16::ERROR_FILE_NOT_FOUND},
        EntryErrorCase{"Exec=PROGRAM %f\nHidden=true\n", 2,
                       "the desktop entry is hidden (Hidden=true: it was deleted)",
                       win16::ERROR_FILE_NOT_FOUND},
        EntryErrorCase{"Exec=PROGRAM %f\nPath=@/missing\n", 3,
                       "the folder of its Path key, \"@/missing\" does not exist",
                       win16::ERROR_PATH_NOT_FOUND},
        EntryErrorCase{"Exec=@/app.desktop\n", 5,
                       "the program of its Exec key, \"@/app.desktop\", is not a program file",
                       win16::ERROR_ACCESS_DENIED}));

} // namespace
