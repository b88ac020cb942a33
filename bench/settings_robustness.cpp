// Robustness runs of the settings file (bench/settings_robustness.sh drives them; not a test: they
// take minutes and some need a file system of their own). Each prints its figures and exits 0 when
// nothing was lost or torn.
//   kills FOLDER ROUNDS          a writer killed (SIGKILL) at a random moment of its writes, ROUNDS times
//   writers FOLDER ROUNDS KEYS   two writers at once, ROUNDS times, each KEYS keys of its own
//   refused FILE BYTES           a write of a BYTES-long value must fail and leave FILE as it was
//   stored FILE                  a write must succeed without touching FILE (it goes to the store)
#include "file_helpers.h"
#include "kernel/application_name.h"
#include "kernel/profile_document.h"
#include "win16.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testing_support::ReadBytes;
using testing_support::WriteBytes;

// Keys k0 to k49, which Kills puts into the file once and the killed writers leave alone: a
// missing one means that a write of another key lost it.
constexpr int kKeptKeys = 50;
// The shortest blob. WriteUntilKilled adds 0 to 4000 bytes to it, and Damage accepts exactly that
// range, so the two must change together.
constexpr std::size_t kBlob = 200'000;

bool Write(const char* section, const char* key, const char* value, const fs::path& file) {
    return win16::WritePrivateProfileString(section, key, value, file.c_str()) == win16::TRUE;
}

// Parses the whole text again at each call, so the check in Writers costs one parse per key. An
// absent key gives an empty optional, which compares unequal to any string.
std::optional<std::string> Find(std::string_view bytes, std::string_view section, std::string_view key) {
    return win16::profile::ProfileDocument::Parse(bytes, win16::CodePage::Utf8).Find(section, key);
}

// Looks at the folder itself, not below it, and goes by the extension alone: a .tmp file from
// elsewhere would count too.
std::size_t Leftovers(const fs::path& folder) {
    std::size_t names = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        names += entry.path().extension() == ".tmp" ? 1 : 0;
    return names;
}

// The writer of the kill loop: a big value and a counter, in turns, from `first` on, until killed.
[[noreturn]] void WriteUntilKilled(const fs::path& file, long first, int ready) {
    for (long n = first;; ++n) {
        // Length and letter both follow from n, so a mix of two writes shows. For n = 1000003 the
        // remainder by 5 is 3 and by 26 is 17: 203000 times the letter r.
        const std::string blob(kBlob + static_cast<std::size_t>(n % 5) * 1000,
                               static_cast<char>('a' + n % 26));
        Write("big", "blob", blob.c_str(), file);
        Write("keep", "count", std::to_string(n).c_str(), file);
        // The byte goes out after the first pair of writes, so the parent's random delay starts
        // when the writer is already at work, not while it is starting up.
        if (n == first) {
            const char go = 1;
            if (write(ready, &go, 1) != 1) _exit(1);
            close(ready);
        }
    }
}

// What a kill must never break: every kept key, a blob of one letter and a valid length, the tail,
// and a counter that only grows.
std::string Damage(std::string_view bytes, long& lastCount) {
    const auto document = win16::profile::ProfileDocument::Parse(bytes, win16::CodePage::Utf8);
    // The expected value is rebuilt from the index, k7 with value7 for instance, so a changed
    // value is reported as lost just like a missing key.
    for (int i = 0; i < kKeptKeys; ++i)
        if (document.Find("keep", "k" + std::to_string(i)) != "value" + std::to_string(i))
            return "kept key " + std::to_string(i) + " lost";
    const auto blob = document.Find("big", "blob");
    // One letter throughout means that the blob comes from a single write; a second letter would
    // be a piece of another one.
    if (!blob || blob->empty() || blob->find_first_not_of(blob->front()) != std::string::npos)
        return "the blob is torn";
    // Lengths step by 1000 from 200000 to 204000. A blob cut at 201500 passes the letter test
    // above but fails here.
    if (blob->size() < kBlob || blob->size() > kBlob + 4000 || blob->size() % 1000 != 0)
        return "the blob's length";
    // The raw ending is compared as well as the parsed key, so that bytes missing or added after
    // the last section are noticed even if the parser accepts them.
    if (document.Find("tail", "end") != "1" || !bytes.ends_with("\n[tail]\nend=1\n")) return "the tail";
    // A missing counter reads as -1, which is below the starting 0 and so fails the next test. An
    // equal count passes.
    const long count = std::atol(document.Find("keep", "count").value_or("-1").c_str());
    if (count < lastCount) return "the counter went back from " + std::to_string(lastCount);
    lastCount = count;
    return {};
}

// Runs one file through all rounds, so damage or a lost key stays visible in later rounds. Returns
// 0 for a good run, 1 for damage or a failed last write, and 2 when the pipe or the writer's start
// fails.
int Kills(const fs::path& folder, int rounds) {
    const fs::path file = folder / "zarvowin.ini";
    std::string base = "[keep]\n";
    for (int i = 0; i < kKeptKeys; ++i)
        base += "k" + std::to_string(i) + "=value" + std::to_string(i) + "\n";
    base += "count=0\n\n[big]\nblob=" + std::string(kBlob, 'a') + "\n\n[tail]\nend=1\n";
    WriteBytes(file, base);
    std::mt19937 random(std::random_device{}());
    long lastCount = 0;
    int midWrite = 0, damaged = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int round = 0; round < rounds; ++round) {
        int ready[2];
        if (pipe(ready) != 0) return 2;
        const pid_t writer = fork();
        if (writer == 0) {
            close(ready[0]);
            // Does not return, so the child cannot fall through into the parent's half of the
            // loop. Each round starts a million higher (round 0 at 1000000, round 1 at 2000000),
            // which keeps the counter growing from one writer to the next.
            WriteUntilKilled(file, (round + 1) * 1'000'000L, ready[1]);
        }
        // With the parent's copy of the write end closed, a writer that dies before its byte gives
        // end of file below instead of a read that blocks for good.
        close(ready[1]);
        char go = 0;
        if (read(ready[0], &go, 1) != 1) return 2;
        close(ready[0]);
        // Between 0 and 14999 microseconds, to spread the kills over different stages of a write.
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 15'000));
        kill(writer, SIGKILL);
        // Besides reaping the child, this makes sure it is gone before the folder and the file are
        // looked at.
        waitpid(writer, nullptr, 0);
        // Counts rounds, not files. The figure is printed to show how many kills hit a replacement
        // and has no part in the exit status.
        midWrite += Leftovers(folder) > 0 ? 1 : 0;
        if (const std::string damage = Damage(ReadBytes(file), lastCount); !damage.empty()) {
            std::printf("round %d: %s\n", round, damage.c_str());
            ++damaged;
        }
    }
    // The next write clears what the last killed writer left.
    const bool after = Write("keep", "after", "1", file) && Leftovers(folder) == 0;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf(
        "kills: %d rounds in %.1f s, %d killed in the middle of a replacement (a temporary file left), "
        "%d damaged files, next write %s\n",
        rounds, seconds, midWrite, damaged, after ? "clean" : "FAILED");
    return damaged == 0 && after ? 0 : 1;
}

int Writers(const fs::path& folder, int rounds, int keys) {
    int lost = 0, failed = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int round = 0; round < rounds; ++round) {
        // A new name per round, so keys from an earlier round cannot hide a loss in this one.
        const fs::path file = folder / ("shared" + std::to_string(round) + ".ini");
        pid_t writers[2];
        for (int w = 0; w < 2; ++w) {
            writers[w] = fork();
            if (writers[w] == 0) {
                int refused = 0;
                for (int n = 0; n < keys; ++n) {
                    const std::string key = "w" + std::to_string(w) + "_" + std::to_string(n);
                    refused += Write("shared", key.c_str(), std::to_string(n).c_str(), file) ? 0 : 1;
                }
                // _exit skips the flush of output buffers inherited from the parent, which would
                // otherwise print their contents twice.
                _exit(refused > 0 ? 1 : 0);
            }
        }
        for (const pid_t writer : writers) {
            int status = 0;
            waitpid(writer, &status, 0);
            // A writer ended by a signal counts as failed, as does one that had a write refused.
            failed += WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
        }
        const std::string bytes = ReadBytes(file);
        // With 3 keys per writer, w0_0 to w0_2 and w1_0 to w1_2 are looked up; a wrong value
        // counts as lost too.
        for (int w = 0; w < 2; ++w)
            for (int n = 0; n < keys; ++n)
                if (Find(bytes, "shared", "w" + std::to_string(w) + "_" + std::to_string(n)) !=
                    std::to_string(n))
                    ++lost;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf(
        "writers: %d rounds of two writers x %d keys in %.1f s, %d keys lost, %d writers with a failed "
        "write\n",
        rounds, keys, seconds, lost, failed);
    return lost == 0 && failed == 0 ? 0 : 1;
}

// Success here means that the write reports failure: the exit status is 0 when it was refused and
// the bytes on disk are the same as before.
int Refused(const fs::path& file, std::size_t bytes) {
    const std::string before = ReadBytes(file);
    const std::string value(bytes, 'x');
    const bool written = Write("CONFIG", "BIG", value.c_str(), file);
    const bool intact = ReadBytes(file) == before;
    std::printf("refused: write %s, old file %s\n", written ? "REPORTED AS DONE" : "reported as failed",
                intact ? "intact" : "CHANGED");
    return !written && intact ? 0 : 1;
}

int Stored(const fs::path& file) {
    const std::string before = ReadBytes(file);
    const bool written = Write("CONFIG", "TOP", "5", file);
    // Read through the same interface as the write, because the file is expected to be unchanged
    // and cannot show the value itself. This proves something as long as FILE does not already
    // hold 5 under that key.
    const bool readBack = [&] {
        char value[16] = {};
        win16::GetPrivateProfileString("CONFIG", "TOP", "", value, sizeof value, file.c_str());
        return std::string_view(value) == "5";
    }();
    const bool intact = ReadBytes(file) == before;
    std::printf("stored: write %s, read back %s, the file in the read-only folder %s\n",
                written ? "done" : "FAILED", readBack ? "right" : "WRONG", intact ? "intact" : "CHANGED");
    return written && readBack && intact ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    win16::SetApplicationName("zarvo");
    // The program name is left out, so args[0] is the mode and the sizes tested below count the
    // mode plus its operands.
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "kills") return Kills(args[1], std::stoi(args[2]));
    if (args.size() == 4 && args[0] == "writers")
        return Writers(args[1], std::stoi(args[2]), std::stoi(args[3]));
    if (args.size() == 3 && args[0] == "refused") return Refused(args[1], std::stoul(args[2]));
    if (args.size() == 2 && args[0] == "stored") return Stored(args[1]);
    std::fprintf(
        stderr,
        "usage: %s kills FOLDER ROUNDS | writers FOLDER ROUNDS KEYS | refused FILE BYTES | stored FILE\n",
        argv[0]);
    return 2;
}
