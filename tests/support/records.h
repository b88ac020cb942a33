// What the tests' helper program (zarvo_record_args) wrote down about each of its starts: read back
// by the tests that start it through the program or the shell.
#pragma once

#include "file_helpers.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace testing_support {

struct Record {
    std::vector<std::string> args;
    std::string cwd;
    bool stdinIsDevNull = false;
    int openDescriptors = -1;
    std::string standardOutput; // what descriptor 1 was open on, or "closed"
    std::string standardError;
    bool sessionLeader = false;
    std::optional<std::string> startupId; // DESKTOP_STARTUP_ID, when it was set
    std::vector<std::string> environment; // "NAME=value", in the order the program got them
    std::string ignoredSignals;           // /proc's SigIgn mask, hexadecimal

    // The value of `name` in the environment, when it is set.
    std::optional<std::string> Variable(std::string_view name) const {
        for (const std::string& variable : environment)
            if (variable.size() > name.size() && variable.starts_with(name) && variable[name.size()] == '=')
                return variable.substr(name.size() + 1);
        return std::nullopt;
    }
    bool Ignores(int signal) const {
        return !ignoredSignals.empty() &&
               ((std::stoull(ignoredSignals, nullptr, 16) >> (signal - 1)) & 1) != 0;
    }
};

inline std::vector<Record> ParseRecords(std::string_view text) {
    std::vector<Record> records;
    Record current;
    while (!text.empty()) {
        if (text.starts_with("arg=") || text.starts_with("env=")) {
            // Arguments and variables may hold newlines; each ends with RS and a newline.
            const std::size_t end = text.find("\x1e\n");
            if (end == std::string_view::npos) break;
            (text.starts_with("arg=") ? current.args : current.environment)
                .emplace_back(text.substr(4, end - 4));
            text.remove_prefix(end + 2);
            continue;
        }
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos) break; // a record still being written
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        const std::string_view value = line.substr(line.find('=') + 1);
        if (line.starts_with("cwd="))
            current.cwd = std::string(value);
        else if (line.starts_with("stdin_devnull="))
            current.stdinIsDevNull = value == "1";
        else if (line.starts_with("fds="))
            current.openDescriptors = std::stoi(std::string(value));
        else if (line.starts_with("stdout="))
            current.standardOutput = std::string(value);
        else if (line.starts_with("stderr="))
            current.standardError = std::string(value);
        else if (line.starts_with("session_leader="))
            current.sessionLeader = value == "1";
        else if (line.starts_with("sig_ignored="))
            current.ignoredSignals = std::string(value);
        else if (line.starts_with("startup_id="))
            current.startupId = std::string(value);
        else if (line == "end")
            records.push_back(std::exchange(current, Record{}));
    }
    return records;
}

// Waits (up to `limit`) until the file holds at least `count` complete records and returns all it
// holds then; fewer when the time ran out.
inline std::vector<Record> WaitForRecords(const std::filesystem::path& file, std::size_t count = 1,
                                          std::chrono::milliseconds limit = std::chrono::seconds(15)) {
    std::vector<Record> records;
    WaitFor(
        [&] {
            records = ParseRecords(ReadBytes(file));
            return records.size() >= count;
        },
        limit);
    return records;
}

} // namespace testing_support
