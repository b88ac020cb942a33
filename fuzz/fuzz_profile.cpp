// libFuzzer target for the settings-file parser: any bytes parse and come back unchanged, lookups
// never crash, and an edit changes the edited key and nothing else, in the document and in its
// bytes parsed again.
#include "kernel/profile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

using win16::CodePage;
using win16::profile::EditResult;
using win16::profile::FileEncoding;
using win16::profile::FoldName;
using win16::profile::ProfileDocument;

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// Names to look up: a few fixed ones, and for files in the code page, names taken from the file's
// own first lines (what lies between `[` and `]`, or before `=`).
std::vector<std::string> CandidateNames(std::string_view bytes, bool fromFile) {
    std::vector<std::string> names = {"a", "K", "", "[", "run1", "Title"};
    if (!fromFile) return names;
    std::size_t pos = 0;
    for (int line = 0; line < 16 && pos < bytes.size(); ++line) {
        const std::size_t end = std::min(bytes.find_first_of("\r\n", pos), bytes.size());
        const std::string_view text = bytes.substr(pos, end - pos);
        if (const std::size_t open = text.find('['); open != text.npos) {
            const std::size_t close = text.rfind(']');
            if (close != text.npos && close > open)
                names.emplace_back(text.substr(open + 1, close - open - 1));
        }
        if (const std::size_t equals = text.find('='); equals != text.npos)
            names.emplace_back(text.substr(0, equals));
        pos = end + 1;
    }
    if (names.size() > 12) names.resize(12);
    return names;
}

using Probes = std::map<std::pair<std::string, std::string>, std::optional<std::string>>;

Probes ProbeAll(const ProfileDocument& document, const std::vector<std::string>& names) {
    Probes values;
    for (const std::string& section : names)
        for (const std::string& key : names)
            values[{section, key}] = document.Find(section, key);
    return values;
}

bool SameName(std::string_view a, std::string_view b, CodePage cp) {
    return FoldName(TrimBlanks(a), cp) == FoldName(TrimBlanks(b), cp);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    // The first byte picks the code page and the edit; the second the names; the rest is the file.
    const std::uint8_t control = data[0];
    const std::uint8_t choice = data[1];
    const CodePage cp = (control & 1) != 0 ? CodePage::ShiftJis : CodePage::Utf8;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 2), size - 2);

    ProfileDocument document = ProfileDocument::Parse(bytes, cp);
    Check(document.Serialize() == bytes);
    Check(document.HasBytes(bytes));

    const bool plain = document.Encoding() == FileEncoding::CodePage;
    const std::vector<std::string> names = CandidateNames(bytes, plain);
    const Probes before = ProbeAll(document, names);

    const std::string& section = names[choice % names.size()];
    const std::string& key = names[(choice / 16) % names.size()];

    // Every listed section is found again, and so is every listed key of it (the first few, so a
    // large input stays quick).
    const std::vector<std::string> sections = document.SectionNames();
    for (std::size_t i = 0; i < sections.size() && i < 4; ++i) {
        const std::string& listed = sections[i];
        const auto keys = document.KeyNames(listed);
        Check(keys.has_value());
        for (const std::string& listedKey : *keys)
            Check(document.Find(listed, listedKey).has_value() || !plain);
    }
    const bool remove = (control & 2) != 0;
    const EditResult result =
        remove ? document.RemoveKey(section, key) : document.Set(section, key, "fuzz value");
    const std::string after = document.Serialize();
    if (result != EditResult::Changed) {
        Check(after == bytes);
        return 0;
    }

    const ProfileDocument reparsed = ProfileDocument::Parse(after, cp);
    Check(reparsed.Serialize() == after);
    const Probes afterEdit = ProbeAll(document, names);
    Check(ProbeAll(reparsed, names) == afterEdit);
    // The names are ASCII or taken from a code-page file, so folding them in `cp` tells which
    // lookups the edit may change.
    const CodePage textCp = plain ? cp : CodePage::Utf8;
    for (const auto& [name, value] : before) {
        if (SameName(name.first, section, textCp) && SameName(name.second, key, textCp)) continue;
        Check(afterEdit.at(name) == value);
    }
    if (!remove) Check(document.Find(section, key) == "fuzz value");

    // A set rewrites at most the tail of one line: the old bytes outside it are all still there.
    if (!remove && document.Encoding() != FileEncoding::Utf16Le &&
        document.Encoding() != FileEncoding::Utf16Be) {
        std::size_t start = 0;
        while (start < bytes.size() && start < after.size() && bytes[start] == after[start])
            ++start;
        std::size_t end = 0;
        while (end < bytes.size() - start && end < after.size() - start &&
               bytes[bytes.size() - 1 - end] == after[after.size() - 1 - end])
            ++end;
        const std::string_view removed = bytes.substr(start, bytes.size() - start - end);
        Check(removed.find_first_of("\r\n") == std::string_view::npos);
    }
    return 0;
}
