#include "settings.h"

#include "sysutils.h"
#include "win16.h"

#include <algorithm>
#include <array>

namespace zarvo {

std::string SettingsFile() {
    std::array<char, 4096> path{};
    // No path (one that the code page cannot represent): no file, rather than a bare ".ini" that the
    // profile functions would look for in whatever the current folder is.
    if (win16::GetModuleFileName(win16::HINSTANCE{}, path.data(), static_cast<int>(path.size())) <= 0)
        return {};
    return vcl::ChangeFileExt(path.data(), ".ini");
}

void ReadSettingInto(std::string_view section, std::string_view key, std::string& destination, int room) {
    const std::string file = SettingsFile();
    destination.clear();
    if (file.empty()) return;
    const SettingName sectionName = section;
    const SettingName keyName = key;
    std::array<char, FileNameRoom> buffer{};
    win16::GetPrivateProfileString(sectionName.c_str(), keyName.c_str(), "", buffer.data(),
                                   std::clamp(room, 1, static_cast<int>(buffer.size())), file.c_str());
    destination = buffer.data();
}

namespace {

constexpr bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// The profile functions read a value with the blanks around it trimmed and one pair of surrounding
// quotes removed. A value that this would change is written inside a pair of double quotes, which
// the read removes again, so every value reads back exactly as it was written; any other value is
// written as it stands, as files have always held it.
std::string AsStored(std::string_view value) {
    if (value.empty()) return {};
    const bool blankAtAnEnd = IsBlank(value.front()) || IsBlank(value.back());
    const bool quoted =
        value.size() >= 2 && value.front() == value.back() && (value.front() == '"' || value.front() == '\'');
    if (!blankAtAnEnd && !quoted) return std::string(value);
    return "\"" + std::string(value) + "\"";
}

} // namespace

std::optional<WriteFailure> WriteSetting(std::string_view section, std::string_view key,
                                         std::string_view value) {
    const std::string file = SettingsFile();
    if (file.empty()) return WriteFailure{file, win16::ERROR_PATH_NOT_FOUND};
    const SettingName sectionName = section;
    const SettingName keyName = key;
    const std::string text = AsStored(SettingValue(value));
    win16::SetLastError(win16::ERROR_SUCCESS);
    if (win16::WritePrivateProfileString(sectionName.c_str(), keyName.c_str(), text.c_str(), file.c_str()))
        return std::nullopt;
    const win16::DWORD error = win16::GetLastError();
    return WriteFailure{file, error != win16::ERROR_SUCCESS ? error : win16::ERROR_WRITE_FAULT};
}

bool StorableInSettings(std::string_view text) {
    return win16::IsProfileValue(text) != win16::FALSE;
}

bool StorableAsSection(std::string_view section) {
    return win16::IsProfileSection(section) != win16::FALSE;
}

} // namespace zarvo
