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

std::optional<WriteFailure> WriteSetting(std::string_view section, std::string_view key,
                                         std::string_view value) {
    const std::string file = SettingsFile();
    if (file.empty()) return WriteFailure{file, win16::ERROR_PATH_NOT_FOUND};
    const SettingName sectionName = section;
    const SettingName keyName = key;
    const SettingValue text = value;
    win16::SetLastError(win16::ERROR_SUCCESS);
    if (win16::WritePrivateProfileString(sectionName.c_str(), keyName.c_str(), text.c_str(), file.c_str()))
        return std::nullopt;
    const win16::DWORD error = win16::GetLastError();
    return WriteFailure{file, error != win16::ERROR_SUCCESS ? error : win16::ERROR_WRITE_FAULT};
}

bool StorableInSettings(std::string_view text) {
    return win16::IsProfileValue(text) != win16::FALSE;
}

} // namespace zarvo
