// A settings file as text: its lines, its sections, and edits that leave every other byte alone.
#include "kernel/ascii.h"
#include "kernel/profile.h"
#include "kernel/utf16.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

namespace win16::profile {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
constexpr std::string_view kUtf16BeBom = "\xFE\xFF";

// Only code page 932 has double-byte characters; the test is skipped for the others.
std::size_t CharAt(CodePage cp, std::string_view text, std::size_t pos) {
    return cp == CodePage::ShiftJis ? CharSize(cp, text, pos) : 1;
}

constexpr bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Blanks are never trail bytes (those start at 0x40 in code page 932), so trimming by byte is safe.
std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool HoldsLineBreakOrNul(std::string_view text) {
    return text.find_first_of(std::string_view("\r\n\0", 3)) != text.npos;
}

struct LineSpan {
    std::size_t begin = 0; // first byte of the line
    std::size_t end = 0;   // end of its text: its line ending starts here
    std::size_t next = 0;  // first byte after its line ending
};

// The line that starts at `pos`. CR, LF and CRLF each end a line. Both bytes are searched for in
// windows that double in size, so that a line costs a few times its own length whatever the file's
// line endings (a search for LF alone would run to the end of a file that has only CRs, for each
// of its lines), and long lines are still searched at memchr()'s speed.
LineSpan LineAt(std::string_view text, std::size_t pos) {
    std::size_t end = text.size();
    std::size_t window = 64;
    for (std::size_t from = pos; from < text.size(); from += window, window *= 2) {
        window = std::min(window, text.size() - from);
        const char* const start = text.data() + from;
        const void* lf = std::memchr(start, '\n', window);
        const std::size_t lfAt =
            lf != nullptr ? static_cast<std::size_t>(static_cast<const char*>(lf) - start) : window;
        const void* cr = std::memchr(start, '\r', lfAt);
        const std::size_t at =
            cr != nullptr ? static_cast<std::size_t>(static_cast<const char*>(cr) - start) : lfAt;
        if (at < window) {
            end = from + at;
            break;
        }
    }
    std::size_t next = end;
    if (next < text.size()) {
        ++next;
        if (text[end] == '\r' && next < text.size() && text[next] == '\n') ++next;
    }
    return {pos, end, next};
}

enum class LineKind { Blank, Comment, Header, Entry, Other };

struct ParsedLine {
    LineKind kind = LineKind::Other;
    std::string_view name;  // header name or entry key, blanks trimmed
    std::string_view value; // entry value, blanks trimmed
};

// The name of a header line: the text between `[` and the line's last `]`. The `]` is searched for
// character by character, since in code page 932 the byte 0x5D is also a trail byte.
std::optional<std::string_view> HeaderName(std::string_view line, CodePage cp) {
    std::size_t open = 0;
    while (open < line.size() && IsBlank(line[open]))
        ++open;
    if (open == line.size() || line[open] != '[') return std::nullopt;
    std::size_t close = line.npos;
    if (cp == CodePage::ShiftJis) {
        for (std::size_t i = open + 1; i < line.size();) {
            const std::size_t size = CharAt(cp, line, i);
            if (size == 1 && line[i] == ']') close = i;
            i += size;
        }
    } else {
        close = line.rfind(']');
        if (close <= open) close = line.npos;
    }
    if (close == line.npos) return std::nullopt;
    return TrimBlanks(line.substr(open + 1, close - open - 1));
}

ParsedLine ParseLine(std::string_view line, CodePage cp) {
    const std::string_view text = TrimBlanks(line);
    if (text.empty()) return {LineKind::Blank, {}, {}};
    if (text.front() == '[') {
        // A `[` line without any `]` is neither a header nor an entry.
        if (const auto name = HeaderName(text, cp)) return {LineKind::Header, *name, {}};
        return {};
    }
    if (text.front() == ';') return {LineKind::Comment, {}, {}};
    // `=` (0x3D) is never a trail byte, so a plain byte search finds the first real one.
    const std::size_t equals = text.find('=');
    if (equals == text.npos) return {};
    return {LineKind::Entry, TrimBlanks(text.substr(0, equals)), TrimBlanks(text.substr(equals + 1))};
}

// Compares `name` with a name already folded, without building a folded copy of `name`.
bool MatchesFolded(std::string_view name, std::string_view folded, CodePage cp) {
    if (name.size() != folded.size()) return false;
    for (std::size_t i = 0; i < name.size();) {
        const std::size_t size = CharAt(cp, name, i);
        if (size == 1) {
            if (AsciiLower(name[i]) != folded[i]) return false;
        } else if (name.substr(i, size) != folded.substr(i, size)) {
            return false;
        }
        i += size;
    }
    return true;
}

// FNV-1a of the folded name, folding as it goes (folding an already folded name changes nothing).
std::uint32_t HashFolded(std::string_view name, CodePage cp) {
    std::uint32_t hash = 2166136261u;
    for (std::size_t i = 0; i < name.size();) {
        const std::size_t size = CharAt(cp, name, i);
        for (std::size_t k = 0; k < size; ++k) {
            const char c = size == 1 ? AsciiLower(name[i]) : name[i + k];
            hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
        }
        i += size;
    }
    return hash;
}

std::string_view StripQuotes(std::string_view value) {
    if (value.size() >= 2 && value.front() == value.back() && (value.front() == '"' || value.front() == '\''))
        return value.substr(1, value.size() - 2);
    return value;
}

bool EndsWithLineEnding(std::string_view text) {
    return !text.empty() && (text.back() == '\n' || text.back() == '\r');
}

// Whether the text's last line (the one before a final line ending, if any) holds only blanks.
bool LastLineIsBlank(std::string_view text) {
    if (text.ends_with("\r\n"))
        text.remove_suffix(2);
    else if (EndsWithLineEnding(text))
        text.remove_suffix(1);
    const std::size_t lastBreak = text.find_last_of("\r\n");
    const std::string_view last = lastBreak == text.npos ? text : text.substr(lastBreak + 1);
    return TrimBlanks(last).empty();
}

} // namespace

// ---- Names that can be written ---------------------------------------------------------------

bool AcceptsSection(std::string_view section, CodePage cp) {
    if (HoldsLineBreakOrNul(section)) return false;
    // A `]` of its own changes the header's structure: a reader that stops at the first `]` (as
    // many do) would see another section.
    for (std::size_t i = 0; i < section.size();) {
        const std::size_t size = CharAt(cp, section, i);
        if (size == 1 && section[i] == ']') return false;
        i += size;
    }
    // The header we would write must give the same name back: in code page 932 a name ending in a
    // lead byte would swallow the closing `]`.
    const std::string_view name = TrimBlanks(section);
    const std::string header = "[" + std::string(name) + "]";
    const auto readBack = HeaderName(header, cp);
    return readBack && *readBack == name;
}

bool AcceptsKey(std::string_view key, CodePage cp) {
    if (HoldsLineBreakOrNul(key)) return false;
    const std::string_view name = TrimBlanks(key);
    if (name.empty()) return false;
    const std::string line = std::string(name) + "=";
    const ParsedLine readBack = ParseLine(line, cp);
    return readBack.kind == LineKind::Entry && readBack.name == name;
}

bool AcceptsValue(std::string_view value) {
    return !HoldsLineBreakOrNul(value);
}

std::string FoldName(std::string_view name, CodePage cp) {
    std::string folded(name);
    for (std::size_t i = 0; i < folded.size();) {
        const std::size_t size = CharAt(cp, folded, i);
        if (size == 1) folded[i] = AsciiLower(folded[i]);
        i += size;
    }
    return folded;
}

bool SameName(std::string_view a, std::string_view b, CodePage cp) {
    return FoldName(TrimBlanks(a), cp) == FoldName(TrimBlanks(b), cp);
}

// ---- The document ----------------------------------------------------------------------------

ProfileDocument::ProfileDocument(FileEncoding encoding, CodePage activeCodePage)
    : encoding_(encoding), activeCodePage_(activeCodePage) {}

ProfileDocument ProfileDocument::Parse(std::string_view bytes, CodePage activeCodePage) {
    return ParseOwned(std::string(bytes), activeCodePage);
}

ProfileDocument ProfileDocument::ParseOwned(std::string&& bytes, CodePage activeCodePage) {
    const auto encoding = bytes.starts_with(kUtf8Bom)      ? FileEncoding::Utf8
                          : bytes.starts_with(kUtf16LeBom) ? FileEncoding::Utf16Le
                          : bytes.starts_with(kUtf16BeBom) ? FileEncoding::Utf16Be
                                                           : FileEncoding::CodePage;
    ProfileDocument document(encoding, activeCodePage);
    switch (encoding) {
    case FileEncoding::CodePage:
        document.text_ = std::move(bytes);
        break;
    case FileEncoding::Utf8:
        bytes.erase(0, kUtf8Bom.size());
        document.text_ = std::move(bytes);
        break;
    case FileEncoding::Utf16Le:
    case FileEncoding::Utf16Be: {
        std::string_view units = std::string_view(bytes).substr(kUtf16LeBom.size());
        if (units.size() % 2 != 0) {
            document.oddByte_ = units.substr(units.size() - 1);
            units.remove_suffix(1);
        }
        document.text_ = DecodeUtf16(units, encoding == FileEncoding::Utf16Be ? ByteOrder::BigEndian
                                                                              : ByteOrder::LittleEndian);
        std::string().swap(bytes); // the file's bytes go before the index is built
        break;
    }
    }
    document.Index();
    return document;
}

CodePage ProfileDocument::TextCodePage() const {
    return encoding_ == FileEncoding::CodePage ? activeCodePage_ : CodePage::Utf8;
}

std::optional<std::string> ProfileDocument::Incoming(std::string_view activeText) const {
    if (encoding_ == FileEncoding::CodePage) return std::string(activeText);
    return ToUtf8(activeText, activeCodePage_);
}

std::optional<std::string> ProfileDocument::Outgoing(std::string_view text) const {
    if (encoding_ == FileEncoding::CodePage) return std::string(text);
    return FromUtf8(text, activeCodePage_);
}

void ProfileDocument::Index() {
    sections_.clear();
    const std::size_t firstBreak = text_.find_first_of("\r\n");
    lineEnding_ = firstBreak == text_.npos                                         ? "\n"
                  : text_[firstBreak] == '\n'                                      ? "\n"
                  : firstBreak + 1 < text_.size() && text_[firstBreak + 1] == '\n' ? "\r\n"
                                                                                   : "\r";
    const CodePage cp = TextCodePage();
    const std::string_view text = text_;
    const auto at = [](std::size_t offset) { return static_cast<Offset>(offset); };
    // As many places as there are lines that may be headers, so that the index is never grown
    // (growing it holds the old and the new one at once).
    std::size_t candidates = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const LineSpan line = LineAt(text, pos);
        const std::size_t first = text.find_first_not_of(" \t", line.begin);
        if (first < line.end && text[first] == '[') ++candidates;
        pos = line.next;
    }
    sections_.reserve(candidates);
    for (std::size_t pos = 0; pos < text.size();) {
        const LineSpan line = LineAt(text, pos);
        if (const auto name = HeaderName(text.substr(line.begin, line.end - line.begin), cp)) {
            if (!sections_.empty()) sections_.back().end = at(line.begin);
            const auto nameBegin = static_cast<std::size_t>(name->data() - text.data());
            sections_.push_back({HashFolded(*name, cp), at(nameBegin), at(nameBegin + name->size()),
                                 at(line.begin), at(line.end), at(line.next), at(text.size())});
        }
        pos = line.next;
    }
    // Order by name and then by place in the file (sorted in place: the index of a file of headers
    // only is several times its size); then only the first of each name stays.
    std::sort(sections_.begin(), sections_.end(), [](const Section& a, const Section& b) {
        return a.nameHash != b.nameHash ? a.nameHash < b.nameHash : a.headerBegin < b.headerBegin;
    });
    std::size_t kept = 0;
    for (std::size_t i = 0; i < sections_.size(); ++i) {
        const Section candidate = sections_[i];
        const std::string folded = FoldName(NameOf(candidate), cp);
        bool duplicate = false;
        for (std::size_t k = kept; k-- > 0 && sections_[k].nameHash == candidate.nameHash && !duplicate;)
            duplicate = MatchesFolded(NameOf(sections_[k]), folded, cp);
        if (!duplicate) sections_[kept++] = candidate;
    }
    sections_.resize(kept);
}

std::string_view ProfileDocument::NameOf(const Section& section) const {
    return std::string_view(text_).substr(section.nameBegin, section.nameEnd - section.nameBegin);
}

const ProfileDocument::Section* ProfileDocument::FindSection(std::string_view name) const {
    const CodePage cp = TextCodePage();
    const std::string folded = FoldName(TrimBlanks(name), cp);
    const std::uint32_t hash = HashFolded(folded, cp);
    auto at = std::lower_bound(sections_.begin(), sections_.end(), hash,
                               [](const Section& s, std::uint32_t h) { return s.nameHash < h; });
    for (; at != sections_.end() && at->nameHash == hash; ++at)
        if (MatchesFolded(NameOf(*at), folded, cp)) return &*at;
    return nullptr;
}

std::optional<ProfileDocument::KeyLine> ProfileDocument::FindKey(const Section& section,
                                                                 std::string_view key) const {
    const CodePage cp = TextCodePage();
    const std::string folded = FoldName(TrimBlanks(key), cp);
    if (folded.empty()) return std::nullopt;
    const std::string_view text = text_;
    for (std::size_t pos = section.bodyBegin; pos < section.end;) {
        const LineSpan line = LineAt(text, pos);
        const ParsedLine parsed = ParseLine(text.substr(line.begin, line.end - line.begin), cp);
        if (parsed.kind == LineKind::Entry && MatchesFolded(parsed.name, folded, cp)) {
            const auto offset = [&](std::string_view part) {
                return static_cast<std::size_t>(part.data() - text.data());
            };
            return KeyLine{line.begin,
                           offset(parsed.name) + parsed.name.size(),
                           offset(parsed.value),
                           offset(parsed.value) + parsed.value.size(),
                           line.end,
                           line.next};
        }
        pos = line.next;
    }
    return std::nullopt;
}

std::vector<std::string> ProfileDocument::SectionNames() const {
    std::vector<const Section*> inFileOrder;
    for (const Section& s : sections_)
        inFileOrder.push_back(&s);
    std::sort(inFileOrder.begin(), inFileOrder.end(),
              [](const Section* a, const Section* b) { return a->headerBegin < b->headerBegin; });
    std::vector<std::string> names;
    for (const Section* s : inFileOrder)
        if (auto name = Outgoing(NameOf(*s))) names.push_back(*std::move(name));
    return names;
}

std::optional<std::vector<std::string>> ProfileDocument::KeyNames(std::string_view section) const {
    const auto sectionName = Incoming(section);
    if (!sectionName) return std::nullopt;
    const Section* found = FindSection(*sectionName);
    if (found == nullptr) return std::nullopt;
    const CodePage cp = TextCodePage();
    const std::string_view text = text_;
    std::unordered_set<std::string> folded; // every name listed so far, so each check is one lookup
    std::vector<std::string> names;
    for (std::size_t pos = found->bodyBegin; pos < found->end;) {
        const LineSpan line = LineAt(text, pos);
        const ParsedLine parsed = ParseLine(text.substr(line.begin, line.end - line.begin), cp);
        pos = line.next;
        if (parsed.kind != LineKind::Entry || parsed.name.empty()) continue;
        // A later duplicate never matches a lookup, so it is not listed either.
        if (!folded.insert(FoldName(parsed.name, cp)).second) continue;
        if (auto name = Outgoing(parsed.name)) names.push_back(*std::move(name));
    }
    return names;
}

std::optional<std::string> ProfileDocument::Find(std::string_view section, std::string_view key) const {
    const auto sectionName = Incoming(section);
    const auto keyName = Incoming(key);
    if (!sectionName || !keyName) return std::nullopt;
    const Section* found = FindSection(*sectionName);
    if (found == nullptr) return std::nullopt;
    const auto line = FindKey(*found, *keyName);
    if (!line) return std::nullopt;
    std::string_view value =
        StripQuotes(std::string_view(text_).substr(line->valueBegin, line->valueEnd - line->valueBegin));
    // The value leaves as a C string; a NUL byte read from a damaged file ends it.
    value = value.substr(0, value.find('\0'));
    return Outgoing(value);
}

EditResult ProfileDocument::Splice(std::size_t begin, std::size_t end, std::string_view replacement) {
    if (std::string_view(text_).substr(begin, end - begin) == replacement) return EditResult::Unchanged;
    // In place: the text was read with room for an edit, so a big file is not held twice.
    text_.replace(begin, end - begin, replacement);
    Index();
    return EditResult::Changed;
}

EditResult ProfileDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
    const auto sectionText = Incoming(section);
    const auto keyText = Incoming(key);
    const auto valueText = Incoming(value);
    if (!sectionText || !keyText || !valueText) return EditResult::Refused;
    const CodePage cp = TextCodePage();
    if (!AcceptsSection(*sectionText, cp) || !AcceptsKey(*keyText, cp) || !AcceptsValue(*valueText))
        return EditResult::Refused;
    const std::string entry = std::string(TrimBlanks(*keyText)) + "=" + *valueText;

    const Section* found = FindSection(*sectionText);
    if (found == nullptr) {
        std::string added;
        if (!text_.empty()) {
            if (!EndsWithLineEnding(text_)) added += lineEnding_;
            if (!LastLineIsBlank(text_)) added += lineEnding_; // a blank line between sections
        }
        added += "[" + std::string(TrimBlanks(*sectionText)) + "]" + lineEnding_ + entry + lineEnding_;
        return Splice(text_.size(), text_.size(), added);
    }

    if (const auto line = FindKey(*found, *keyText)) {
        // The key keeps its own spelling and indentation; the rest of the line is rewritten.
        const std::string replaced = text_.substr(line->begin, line->keyEnd - line->begin) + "=" + *valueText;
        return Splice(line->begin, line->end, replaced);
    }

    // A new key goes after the section's last entry, so blank lines and comments that lead to the
    // next section stay with it.
    LineSpan after{found->headerBegin, found->headerEnd, found->bodyBegin};
    for (std::size_t pos = found->bodyBegin; pos < found->end;) {
        const LineSpan line = LineAt(text_, pos);
        const LineKind kind =
            ParseLine(std::string_view(text_).substr(line.begin, line.end - line.begin), cp).kind;
        if (kind == LineKind::Entry || kind == LineKind::Other) after = line;
        pos = line.next;
    }
    if (after.next > after.end) return Splice(after.next, after.next, entry + lineEnding_);
    // The last line of a file without a final line ending first gets one.
    return Splice(after.end, after.end, lineEnding_ + entry + lineEnding_);
}

bool ProfileDocument::Holds(std::string_view section, std::optional<std::string_view> key,
                            std::optional<std::string_view> value) const {
    const CodePage cp = TextCodePage();
    const auto sectionText = Incoming(section);
    if (!sectionText || !AcceptsSection(*sectionText, cp)) return false;
    if (!key) return true;
    const auto keyText = Incoming(*key);
    if (!keyText || !AcceptsKey(*keyText, cp)) return false;
    if (!value) return true;
    const auto valueText = Incoming(*value);
    return valueText && AcceptsValue(*valueText);
}

void ProfileDocument::Compact() {
    text_.shrink_to_fit();
    sections_.shrink_to_fit();
}

EditResult ProfileDocument::RemoveKey(std::string_view section, std::string_view key) {
    const auto sectionText = Incoming(section);
    const auto keyText = Incoming(key);
    if (!sectionText || !keyText) return EditResult::Refused;
    if (!AcceptsSection(*sectionText, TextCodePage()) || !AcceptsKey(*keyText, TextCodePage()))
        return EditResult::Refused;
    const Section* found = FindSection(*sectionText);
    if (found == nullptr) return EditResult::Unchanged;
    const auto line = FindKey(*found, *keyText);
    if (!line) return EditResult::Unchanged;
    return Splice(line->begin, line->next, {});
}

EditResult ProfileDocument::RemoveSection(std::string_view section) {
    const auto sectionText = Incoming(section);
    if (!sectionText || !AcceptsSection(*sectionText, TextCodePage())) return EditResult::Refused;
    const Section* found = FindSection(*sectionText);
    if (found == nullptr) return EditResult::Unchanged;
    return Splice(found->headerBegin, found->end, {});
}

std::string ProfileDocument::Serialize() const {
    std::string storage;
    std::string bytes;
    for (const std::string_view piece : Pieces(storage))
        bytes += piece;
    return bytes;
}

std::vector<std::string_view> ProfileDocument::Pieces(std::string& storage) const {
    switch (encoding_) {
    case FileEncoding::CodePage:
        return {text_};
    case FileEncoding::Utf8:
        return {kUtf8Bom, text_};
    case FileEncoding::Utf16Le:
        storage = EncodeUtf16(text_, ByteOrder::LittleEndian);
        return {kUtf16LeBom, storage, oddByte_};
    case FileEncoding::Utf16Be:
        storage = EncodeUtf16(text_, ByteOrder::BigEndian);
        return {kUtf16BeBom, storage, oddByte_};
    }
    return {text_};
}

bool ProfileDocument::HasBytes(std::string_view bytes) const {
    switch (encoding_) {
    case FileEncoding::CodePage:
        return bytes == text_;
    case FileEncoding::Utf8:
        return bytes.starts_with(kUtf8Bom) && bytes.substr(kUtf8Bom.size()) == text_;
    case FileEncoding::Utf16Le:
    case FileEncoding::Utf16Be:
        return bytes == Serialize();
    }
    return false;
}

} // namespace win16::profile
