// The writers' loop: programs that save the settings file in place (open for writing with
// truncation, half of it, a pause, the rest), round after round, against a copy of the bar that
// commits one action after another. Figures: writers' files lost per 1 000, with the kernel's
// lease and with the lease refused (the shim refuses it, as for a file of another owner), and how
// many of the bar's replacements came between the writers' saves.
//   in_place_writers [ROUNDS]
#include "kernel/profile_document.h"
#include "win16.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

win16::profile::ProfileDocument Parsed(const fs::path& file) {
    return win16::profile::ProfileDocument::Parse(ReadBytes(file), win16::CodePage::Utf8);
}

// The bar: one action after another, each flushed, until FILE.stop exists.
int Bar(const fs::path& file) {
    const fs::path stop = file.string() + ".stop";
    for (int n = 0; !fs::exists(stop); ++n) {
        {
            const win16::ActionScope action;
            const std::string key = "b" + std::to_string(n);
            win16::WritePrivateProfileString("bar", key.c_str(), "1", file.c_str());
        }
        if (win16::WritePrivateProfileString(nullptr, nullptr, nullptr, file.c_str()) != win16::TRUE)
            return 10;
    }
    return 0;
}

struct Figures {
    int lost = 0;
    int replacements = 0;
    int barStatus = -1;
};

Figures Loop(const char* self, int rounds, bool refused) {
    char pattern[] = "/tmp/zarvo-writers-XXXXXX";
    const fs::path dir = mkdtemp(pattern);
    const fs::path file = dir / "zarvowin.ini";
    std::ofstream(file) << "[CONFIG]\nEDITER=NOTEPAD.EXE\n";
    const pid_t bar = fork();
    if (bar == 0) {
        if (refused) {
            setenv("LD_PRELOAD", ZARVO_SLOW_FSYNC, 1);
            setenv("ZARVO_LEASES_FAIL_WITH", "13", 1);
        }
        execl(self, self, "--bar", file.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    while (!Parsed(file).Find("bar", "b0"))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    Figures figures;
    std::mt19937 random(28);
    ino_t last = 0;
    for (int round = 0; round < rounds; ++round) {
        auto document = Parsed(file);
        document.Set("writers", "w" + std::to_string(round), std::to_string(round));
        const std::string bytes = document.Serialize();
        const int fd = ::open(file.c_str(), O_WRONLY | O_TRUNC);
        struct stat info {};
        fstat(fd, &info);
        figures.replacements += round > 0 && info.st_ino != last;
        last = info.st_ino;
        const std::size_t half = bytes.size() / 2;
        if (::write(fd, bytes.data(), half) != static_cast<ssize_t>(half)) std::abort();
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 400));
        if (::write(fd, bytes.data() + half, bytes.size() - half) !=
            static_cast<ssize_t>(bytes.size() - half))
            std::abort();
        ::close(fd);
        // A gap in which the bar's commits get their turn: without a lease each looks through /proc
        // three times, and a writer that saves again first holds it back.
        std::this_thread::sleep_for(std::chrono::microseconds(random() % (refused ? 30000 : 6000)));
    }
    std::ofstream(file.string() + ".stop") << "";
    int status = 0;
    waitpid(bar, &status, 0);
    figures.barStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    const auto document = Parsed(file);
    for (int round = 0; round < rounds; ++round)
        figures.lost += document.Find("writers", "w" + std::to_string(round)) != std::to_string(round);
    fs::remove_all(dir);
    return figures;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--bar") return Bar(argv[2]);
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 2000;
    std::printf("| writers' loop | rounds | the bar's replacements among them | writers' files lost per 1 "
                "000 | bar's exit |\n");
    std::printf("|---|---|---|---|---|\n");
    for (const bool refused : {false, true}) {
        const Figures f = Loop(argv[0], rounds, refused);
        std::printf("| %s | %d | %d | %.1f | %d |\n", refused ? "lease refused (/proc)" : "read lease",
                    rounds, f.replacements, 1000.0 * f.lost / rounds, f.barStatus);
    }
    return 0;
}
