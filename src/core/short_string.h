// Texts of the application state: 0 up to Capacity bytes. Assigning a longer text keeps its first
// Capacity bytes as the code page cuts them: in code page 932 exactly Capacity bytes, also inside a
// double-byte character; in UTF-8 whole characters only, so that what is stored can be read back.
// Texts that are shown or name a section cut on whole characters in code page 932 too (CutRule).
#pragma once

#include "win16.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zarvo {

// How a long text is cut. A file name keeps the code page's cut: cut, it is refused anyway, and a
// stored one keeps its bytes. A title or an extension key ends on a whole character in every code
// page: a lone lead byte would make a title show as nothing and a section header unreadable.
enum class CutRule { CodePage, WholeCharacters };

template <std::size_t Capacity, CutRule Rule = CutRule::CodePage> class ShortString {
    static_assert(Capacity >= 1 && Capacity <= 255, "a short string holds at most 255 bytes");

public:
    static constexpr std::size_t capacity = Capacity;

    ShortString() = default;
    ShortString(std::string_view text) { assign(text); } // NOLINT: assignment converts, as it cuts
    ShortString(const char* text) : ShortString(std::string_view(text)) {}
    ShortString(const std::string& text) : ShortString(std::string_view(text)) {}
    template <std::size_t Other, CutRule OtherRule>
    ShortString(const ShortString<Other, OtherRule>& other) : ShortString(other.view()) {}

    std::string_view view() const { return {data_.data(), length_}; }
    operator std::string_view() const { return view(); }
    std::string str() const { return std::string(view()); }
    // A NUL-terminated copy, as the system calls take it.
    const char* c_str() const { return data_.data(); }
    std::size_t size() const { return length_; }
    bool empty() const { return length_ == 0; }
    // Whether the text last assigned was longer than the capacity. A cut file name names another
    // file, so whoever starts a file looks at this first.
    bool cut() const { return cut_; }

    friend bool operator==(const ShortString& a, std::string_view b) { return a.view() == b; }

private:
    void assign(std::string_view text) {
        // Never past the capacity, whatever the code page's cut says.
        const std::size_t kept = Rule == CutRule::WholeCharacters ? win16::AnsiWholeCutLength(text, Capacity)
                                                                  : win16::AnsiCutLength(text, Capacity);
        length_ = static_cast<std::uint8_t>(std::min(kept, Capacity));
        cut_ = length_ < text.size();
        text.copy(data_.data(), length_);
        data_[length_] = '\0';
    }

    std::uint8_t length_ = 0;
    bool cut_ = false;
    std::array<char, Capacity + 1> data_{};
};

// File names, program paths and folders. The original platform's 78-byte paths would cut ordinary
// Linux paths, so they hold 255 bytes here, the size of a setting value.
inline constexpr std::size_t FileNameCapacity = 255;
using FileNameString = ShortString<FileNameCapacity>;
using TitleString = ShortString<30, CutRule::WholeCharacters>;
using ExtensionKey = ShortString<4, CutRule::WholeCharacters>;
// Section and key names of the settings file.
using SettingName = ShortString<11>;
using SettingValue = ShortString<255>;

} // namespace zarvo
