// The program's name, kept once per process.
#include "kernel/application_name.h"

#include "kernel/ascii.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <stdexcept>

namespace win16 {

namespace {

constexpr std::size_t kLongestName = 64;

struct NameRecord {
    std::mutex mutex;
    std::optional<std::string> name;
    bool used = false; // read by someone: changing it now would leave them with the old one
};

// A function-local static is built on the first call, under the language's own locking, so static
// initializers elsewhere can call this too.
NameRecord& Record() {
    static NameRecord record;
    return record;
}

constexpr bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

} // namespace

bool IsApplicationName(std::string_view name) {
    // The empty test must precede front(), which is undefined on an empty view.
    if (name.empty() || name.size() > kLongestName || !IsAsciiLetter(name.front())) return false;
    return std::ranges::all_of(
        name, [](char c) { return IsAsciiLetter(c) || (c >= '0' && c <= '9') || c == '_' || c == '-'; });
}

void SetApplicationName(std::string_view name) {
    if (!IsApplicationName(name))
        throw std::invalid_argument("not a program name: \"" + std::string(name) + "\"");
    NameRecord& record = Record();
    const std::lock_guard lock(record.mutex);
    // Comes before the test of the used flag, so repeating the current name succeeds even after a
    // read.
    if (record.name == name) return;
    if (record.used)
        throw std::logic_error("the program's name \"" + std::string(name) +
                               "\" came after the platform was first used");
    record.name = std::string(name);
}

std::optional<std::string> ApplicationName() {
    NameRecord& record = Record();
    const std::lock_guard lock(record.mutex);
    // Set even when there is no name: a caller told so may have acted on it, so a first name given
    // later throws.
    record.used = true;
    return record.name;
}

// Only the name is changed, the suffix is taken as it stands: ("my-app", "CODEPAGE") gives
// "MY_APP_CODEPAGE".
std::string SwitchName(std::string_view name, std::string_view suffix) {
    std::string variable = AsciiUpper(name);
    std::ranges::replace(variable, '-', '_');
    variable += '_';
    variable += suffix;
    return variable;
}

// Reads through ApplicationName, so even a lookup that returns null fixes the name. The pointer
// belongs to the environment and must not be freed.
const char* GetSwitch(std::string_view suffix) {
    const std::optional<std::string> name = ApplicationName();
    if (!name) return nullptr;
    return std::getenv(SwitchName(*name, suffix).c_str());
}

} // namespace win16
