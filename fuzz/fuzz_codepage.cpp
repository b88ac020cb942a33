// Arbitrary bytes through the code-page routines: conversions must either fail or round-trip, and the
// character stepping must stay inside the text.
#include "kernel/codepage.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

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
    return 0;
}
