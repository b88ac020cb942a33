// The environment and ignored signals of the bar's own start, kept for the programs it starts.
#include "shell/start_environment.h"

#include <optional>
#include <string_view>

extern char** environ;

namespace win16 {

namespace {

struct Start {
    std::vector<std::string> environment;
    sigset_t ignored{};
};

// Written once by KeepStartEnvironment, before the program makes its threads; read only after.
std::optional<Start>& kept() {
    static std::optional<Start> start;
    return start;
}

constexpr std::string_view kStartupIdVariable = "DESKTOP_STARTUP_ID=";

std::vector<std::string> currentEnvironment() {
    std::vector<std::string> variables;
    for (char** variable = environ; variable != nullptr && *variable != nullptr; ++variable)
        if (!std::string_view(*variable).starts_with(kStartupIdVariable)) variables.emplace_back(*variable);
    return variables;
}

sigset_t ignoredNow() {
    sigset_t ignored;
    sigemptyset(&ignored);
    for (int signal = 1; signal < NSIG; ++signal) {
        struct sigaction action {};
        // glibc's own signals (32, 33) answer EINVAL: they are never ignored.
        if (sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_IGN)
            sigaddset(&ignored, signal);
    }
    return ignored;
}

} // namespace

void KeepStartEnvironment() {
    kept() = Start{currentEnvironment(), ignoredNow()};
}

std::vector<std::string> InheritedEnvironment() {
    return kept() ? kept()->environment : currentEnvironment();
}

sigset_t InheritedIgnoredSignals() {
    if (kept()) return kept()->ignored;
    sigset_t none;
    sigemptyset(&none);
    return none;
}

bool IgnoredAtStart(int signal) {
    const sigset_t ignored = InheritedIgnoredSignals();
    return sigismember(&ignored, signal) == 1;
}

} // namespace win16
