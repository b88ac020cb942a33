// The document association check, through xdg-mime.
#include "shell/association.h"

#include "shell/process_spawn.h"
#include "shell/program_lookup.h"

#include <algorithm>
#include <optional>

namespace win16 {

namespace {

std::string_view firstLine(std::string_view text) {
    text = text.substr(0, text.find('\n'));
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    return text;
}

// "type/subtype" of the characters media type names may use; the type is handed on to xdg-mime
// again, so nothing else passes.
bool isMediaType(std::string_view type) {
    const std::size_t slash = type.find('/');
    if (slash == 0 || slash == std::string_view::npos || slash + 1 == type.size()) return false;
    if (type.find('/', slash + 1) != std::string_view::npos) return false;
    return std::all_of(type.begin(), type.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               std::string_view("!#$&^_.+-/").find(c) != std::string_view::npos;
    });
}

// The first line that one `xdg-mime query ...` printed; empty when it failed.
struct Answer {
    bool started = true;
    bool timedOut = false;
    std::string line;
};

// Asks before `deadline`; a question left with no time is one that ran out of it.
Answer ask(const std::string& xdgMime, std::string_view question, std::string_view subject,
           std::chrono::steady_clock::time_point deadline) {
    const auto left =
        std::chrono::floor<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return {true, true, {}};
    const Command command{xdgMime, {"xdg-mime", "query", std::string(question), std::string(subject)}, {}};
    const CommandOutput output = RunForOutput(command, left);
    if (!output.start.started()) return {false, false, {}};
    if (output.timedOut) return {true, true, {}};
    if (output.exitStatus != 0) return {};
    return {true, false, std::string(firstLine(output.text))};
}

} // namespace

/***********************************************************************
 *  FindAssociation  (FindExecutable: the HKEY_CLASSES_ROOT association of a document)
 *
 * Kept on purpose: the answer is the desktop's own (xdg-mime), asked within `limit` so that no
 * slow answer holds up the bar. One that runs out of time is Unknown, not None: it proves nothing,
 * and ShellExecute lets xdg-open try rather than answer SE_ERR_NOASSOC.
 */
DocumentAssociation FindAssociation(std::string_view document, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    DocumentAssociation found;
    const std::optional<std::string> xdgMime = FindProgram("xdg-mime", ProgramSearchPath(), "/");
    if (!xdgMime) {
        found.result = Association::NoTool;
        return found;
    }

    const Answer type = ask(*xdgMime, "filetype", document, deadline);
    if (!type.started || type.timedOut) {
        found.result = type.started ? Association::Unknown : Association::NoTool;
        return found;
    }
    // Parameters such as "; charset=us-ascii" are not part of the type.
    found.mimeType = std::string(firstLine(std::string_view(type.line).substr(0, type.line.find(';'))));
    if (!isMediaType(found.mimeType)) return found;

    const Answer application = ask(*xdgMime, "default", found.mimeType, deadline);
    if (!application.started || application.timedOut) {
        found.result = application.started ? Association::Unknown : Association::NoTool;
        return found;
    }
    found.application = application.line;
    found.result = found.application.empty() ? Association::None : Association::Found;
    return found;
}

std::string FileUrl(std::string_view absolutePath) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (const char c : absolutePath) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           std::string_view("-._~/").find(c) != std::string_view::npos;
        if (plain) {
            url += c;
            continue;
        }
        const auto byte = static_cast<unsigned char>(c);
        url += '%';
        url += kHex[byte >> 4];
        url += kHex[byte & 0x0F];
    }
    return url;
}

} // namespace win16
