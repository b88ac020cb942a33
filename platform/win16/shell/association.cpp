// The document association check, through xdg-mime.
#include "shell/association.h"

#include "shell/blanks.h"
#include "shell/process_spawn.h"
#include "shell/program_lookup.h"

#include <algorithm>
#include <optional>

namespace win16 {

namespace {

// An answer is one line: a media type ("text/plain; charset=utf-8") or a desktop file id. Longer
// output is no answer, and is neither kept nor read beyond this.
constexpr std::size_t maxAnswer = 512;
// The longest type and subtype names that media types may have (RFC 6838).
constexpr std::size_t maxTypeName = 127;

// The first whole line of `text`, without its blanks; empty when that line was cut at maxAnswer.
std::string_view firstLine(std::string_view text) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos && text.size() >= maxAnswer) return {};
    return TrimBlanks(text.substr(0, end));
}

// A type or subtype name: a letter or digit, then those and "!#$&^_.+-".
bool isTypeName(std::string_view name) {
    const auto alphanumeric = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    };
    return !name.empty() && name.size() <= maxTypeName && alphanumeric(name.front()) &&
           std::all_of(name.begin(), name.end(), [&](char c) {
               return alphanumeric(c) || std::string_view("!#$&^_.+-").find(c) != std::string_view::npos;
           });
}

// "type/subtype" as media types are written. The type is handed on to xdg-mime again and may be
// written to standard error, so nothing else passes.
bool isMediaType(std::string_view type) {
    const std::size_t slash = type.find('/');
    return slash != std::string_view::npos && isTypeName(type.substr(0, slash)) &&
           isTypeName(type.substr(slash + 1));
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
    const CommandOutput output = RunForOutput(command, left, maxAnswer);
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
    const std::string_view mimeType = TrimBlanks(std::string_view(type.line).substr(0, type.line.find(';')));
    if (!isMediaType(mimeType)) return found;
    found.mimeType = mimeType;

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
