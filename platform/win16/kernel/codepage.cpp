#include "kernel/codepage.h"
#include "kernel/application_name.h"
#include "kernel/ascii.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

namespace win16 {

namespace {

std::string localeCodeset() {
    locale_t loc = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    if (loc == static_cast<locale_t>(nullptr)) return {};
    std::string codeset = nl_langinfo_l(CODESET, loc);
    freelocale(loc);
    return codeset;
}

// One iconv descriptor, opened on first use and kept per thread (iconv_t is not thread-safe).
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (ok()) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    std::optional<std::string> convert(std::string_view in) {
        if (!ok()) return std::nullopt;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        std::string out(in.size() * 3 + 4, '\0');
        char* src = const_cast<char*>(in.data());
        std::size_t srcLeft = in.size();
        char* dst = out.data();
        std::size_t dstLeft = out.size();
        if (iconv(cd_, &src, &srcLeft, &dst, &dstLeft) == static_cast<std::size_t>(-1)) return std::nullopt;
        if (iconv(cd_, nullptr, nullptr, &dst, &dstLeft) == static_cast<std::size_t>(-1)) return std::nullopt;
        out.resize(out.size() - dstLeft);
        return out;
    }

private:
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t cd_;
};

} // namespace

CodePage ChooseCodePage(const char* env, std::string_view codeset) {
    if (env != nullptr) {
        const std::string_view value(env);
        if (value == "932") return CodePage::ShiftJis;
        if (value == "65001") return CodePage::Utf8;
    }
    const std::string name = AsciiUpper(codeset);
    if (name == "SHIFT_JIS" || name == "SHIFT-JIS" || name == "SJIS" || name == "CP932" ||
        name == "WINDOWS-31J" || name == "MS_KANJI")
        return CodePage::ShiftJis;
    return CodePage::Utf8;
}

CodePage ActiveCodePage() {
    static const CodePage active = ChooseCodePage(GetSwitch("CODEPAGE"), localeCodeset());
    return active;
}

bool IsLeadByte(CodePage cp, BYTE ch) {
    if (cp != CodePage::ShiftJis) return false;
    return (ch >= 0x81 && ch <= 0x9F) || (ch >= 0xE0 && ch <= 0xFC);
}

std::size_t CharSize(CodePage cp, std::string_view text, std::size_t pos) {
    if (pos + 1 < text.size() && IsLeadByte(cp, static_cast<BYTE>(text[pos]))) return 2;
    return 1;
}

std::size_t CutLength(CodePage cp, std::string_view text, std::size_t capacity) {
    const std::size_t kept = std::min(text.size(), capacity);
    if (cp != CodePage::Utf8) return kept;
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    // The last character that starts within the kept bytes, at most three continuation bytes back.
    std::size_t start = kept;
    while (start > 0 && kept - start < 3 && (byte(start - 1) & 0xC0) == 0x80)
        --start;
    if (start == 0) return kept; // nothing but continuation bytes: no character to keep whole
    const unsigned char lead = byte(start - 1);
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return kept - (start - 1) < length ? start - 1 : kept;
}

std::size_t WholeCutLength(CodePage cp, std::string_view text, std::size_t capacity) {
    if (cp != CodePage::ShiftJis) return CutLength(cp, text, capacity);
    const std::size_t kept = std::min(text.size(), capacity);
    std::size_t end = 0;
    while (end < kept) {
        const bool lead = IsLeadByte(cp, static_cast<BYTE>(text[end]));
        if (lead && end + 2 > kept) break; // its trail byte is cut off, or there is none
        end += lead ? 2 : 1;
    }
    return end;
}

bool IsValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t len = 0;
        char32_t cpv = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
            cpv = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            cpv = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            cpv = c & 0x07;
        } else {
            return false;
        }
        if (i + len > text.size()) return false;
        for (std::size_t k = 1; k < len; ++k) {
            const auto cc = static_cast<unsigned char>(text[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cpv = (cpv << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF.
        if ((len == 3 && cpv < 0x800) || (len == 4 && (cpv < 0x10000 || cpv > 0x10FFFF)) ||
            (cpv >= 0xD800 && cpv <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

std::optional<std::string> ToUtf8(std::string_view text, CodePage cp) {
    if (cp == CodePage::Utf8) {
        if (!IsValidUtf8(text)) return std::nullopt;
        return std::string(text);
    }
    thread_local Converter toUtf8("UTF-8", "CP932");
    return toUtf8.convert(text);
}

std::optional<std::string> FromUtf8(std::string_view utf8, CodePage cp) {
    if (cp == CodePage::Utf8) {
        if (!IsValidUtf8(utf8)) return std::nullopt;
        return std::string(utf8);
    }
    thread_local Converter fromUtf8("CP932", "UTF-8");
    std::optional<std::string> text = fromUtf8.convert(utf8);
    // glibc maps a few characters that code page 932 lacks to look-alikes (U+00A3 to the full-width
    // pound sign): a text that does not come back as it went is a substitute, so it is refused.
    if (text && ToUtf8(*text, cp) != utf8) return std::nullopt;
    return text;
}

UINT GetACP() {
    return static_cast<UINT>(ActiveCodePage());
}

BOOL IsDBCSLeadByte(BYTE ch) {
    return IsLeadByte(ActiveCodePage(), ch) ? TRUE : FALSE;
}

/***********************************************************************
 *  AnsiCutLength (the byte cut of a fixed-size text)
 *
 * How many of the first bytes of `text` a text of at most `capacity` bytes keeps, in the active code
 * page. Kept on purpose: code page 932 keeps exactly `capacity` bytes, also when that splits a
 * double-byte character, as the original platform's cuts did (files written there hold such cuts).
 * Differs on purpose: UTF-8 ends the cut on a whole character, since a value that is not UTF-8 could
 * not be read back at all.
 */
std::size_t AnsiCutLength(std::string_view text, std::size_t capacity) {
    return CutLength(ActiveCodePage(), text, capacity);
}

/***********************************************************************
 *  AnsiWholeCutLength (the cut of a text that is only shown and never names a file)
 *
 * As AnsiCutLength, but code page 932 ends the cut on a whole character too: a title or an
 * extension key that ends in a lead byte shows as nothing, and a section name that does cannot be
 * written as a header that reads back.
 */
std::size_t AnsiWholeCutLength(std::string_view text, std::size_t capacity) {
    return WholeCutLength(ActiveCodePage(), text, capacity);
}

} // namespace win16
