// Arbitrary bytes through the code-page routines: conversions must either fail or round-trip, the
// character stepping must stay inside the text, a cut of valid UTF-8 is valid UTF-8 (a Shift-JIS cut
// is exact), and any UTF-16 code units survive the trip through WTF-8 unchanged.
#include "kernel/codepage.h"
#include "kernel/utf16.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const win16::CodePage cp : {win16::CodePage::ShiftJis, win16::CodePage::Utf8}) {
        std::size_t steps = 0;
        for (std::size_t i = 0; i < text.size(); i += win16::CharSize(cp, text, i)) {
            if (win16::CharSize(cp, text, i) == 0 || ++steps > text.size()) std::abort();
        }
        if (const auto utf8 = win16::ToUtf8(text, cp)) {
            if (!win16::IsValidUtf8(*utf8)) std::abort();
            const auto back = win16::FromUtf8(*utf8, cp);
            // Shift-JIS has a few characters with two codes (NEC and IBM extensions); the text that
            // comes back must at least convert to the same UTF-8.
            if (!back || win16::ToUtf8(*back, cp) != utf8) std::abort();
        }
        if (const auto sjis = win16::FromUtf8(text, cp)) {
            if (win16::ToUtf8(*sjis, cp) != text) std::abort();
        }
    }
    // Cuts: never past the capacity; of valid UTF-8, whole characters only, at most one character
    // short, and a text that fits stays whole; in Shift-JIS exactly the bytes that fit.
    const bool valid = win16::IsValidUtf8(text);
    // Every capacity of a short string, and those at the text's own length.
    std::vector<std::size_t> capacities{text.size(), text.size() + 1};
    for (std::size_t capacity = 0; capacity <= std::min<std::size_t>(text.size(), 256); ++capacity)
        capacities.push_back(capacity);
    for (const std::size_t capacity : capacities) {
        const std::size_t fits = std::min(capacity, text.size());
        const std::size_t kept = win16::CutLength(win16::CodePage::Utf8, text, capacity);
        if (kept > fits) std::abort();
        if (valid && (!win16::IsValidUtf8(text.substr(0, kept)) || fits - kept > 3 ||
                      (capacity >= text.size() && kept != text.size())))
            std::abort();
        if (win16::CutLength(win16::CodePage::ShiftJis, text, capacity) != fits) std::abort();
        // The whole-character cut in Shift-JIS: at most one byte short, and never ending in a lead
        // byte that was kept without its trail byte.
        const std::size_t whole = win16::WholeCutLength(win16::CodePage::ShiftJis, text, capacity);
        if (whole > fits || fits - whole > 1) std::abort();
        for (std::size_t at = 0; at < whole; ++at) {
            if (!win16::IsLeadByte(win16::CodePage::ShiftJis, static_cast<win16::BYTE>(text[at]))) continue;
            if (++at >= whole) std::abort(); // its trail byte is not kept
        }
    }
    const std::string_view units = text.substr(0, text.size() & ~std::size_t{1});
    for (const win16::ByteOrder order : {win16::ByteOrder::LittleEndian, win16::ByteOrder::BigEndian}) {
        const std::string wtf8 = win16::DecodeUtf16(units, order);
        if (win16::EncodeUtf16(wtf8, order) != units) std::abort();
    }
    return 0;
}
