// The settings file beside the program: one key read or written per call, through the system's
// profile functions. Nothing is kept between calls; the file's path is derived at every call.
#pragma once

#include "short_string.h"

#include "win16.h"

#include <optional>
#include <string>
#include <string_view>

namespace zarvo {

// The program's own path with its extension replaced by ".ini"; empty when the system cannot name
// the program's path.
std::string SettingsFile();

// The room that file names are read with: one byte more than a file name holds, so that a longer
// stored name (a file edited by hand) arrives cut and says so, rather than naming another file.
inline constexpr int FileNameRoom = static_cast<int>(FileNameCapacity) + 2;

// Reads section/key into a buffer of `room` bytes (1 to FileNameRoom, NUL included), so at most
// room - 1 bytes of the stored value arrive; the destination's capacity then cuts further. A missing
// file, section or key gives the empty text.
void ReadSettingInto(std::string_view section, std::string_view key, std::string& destination, int room);

template <std::size_t Capacity, CutRule Rule>
void ReadSetting(std::string_view section, std::string_view key, ShortString<Capacity, Rule>& destination,
                 int room) {
    std::string value;
    ReadSettingInto(section, key, value, room);
    destination = value;
}

// A write that did not happen: the settings file it was for (empty when the program's own path could
// not be named) and the reason, as GetLastError gave it.
struct WriteFailure {
    std::string file;
    win16::DWORD error = win16::ERROR_WRITE_FAULT;
};

// Writes key=value into the section; an empty value writes an empty entry. The value reads back
// exactly as given, blanks at its ends and quotes around it included. Nothing when it was saved,
// else what failed; the caller decides how to tell the person (save_report.h).
std::optional<WriteFailure> WriteSetting(std::string_view section, std::string_view key,
                                         std::string_view value);

// Whether the settings file can hold `text` as a value, by the profile functions' own rule.
bool StorableInSettings(std::string_view text);

// Whether the settings file can hold a section of that name, by the profile functions' own rule.
bool StorableAsSection(std::string_view section);

} // namespace zarvo
