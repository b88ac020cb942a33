/*
 * Starts programs and documents through the shell, with the main bar as owner once it exists.
 */
#include "launch.h"

#include "short_string.h"

#include "forms.h"
#include "sysutils.h"

namespace zarvo {

win16::HINSTANCE LaunchProgram(std::string_view file, std::string_view parameters, std::string_view directory,
                               int show) {
    const win16::HWND owner = vcl::Application != nullptr && vcl::Application->MainForm() != nullptr
                                  ? vcl::Application->MainForm()->Handle()
                                  : win16::HWND{};
    // The shell needs NUL-terminated text, which a string_view does not promise. The copies have a
    // fixed capacity, so LaunchSlot refuses a cut name before it calls.
    const FileNameString fileCopy = file;
    const FileNameString parametersCopy = parameters;
    const FileNameString directoryCopy = directory;
    return win16::ShellExecute(owner, nullptr, fileCopy.c_str(), parametersCopy.c_str(),
                               directoryCopy.c_str(), show);
}

std::string FolderOf(std::string_view file) {
    return vcl::ExtractFilePath(file);
}

} // namespace zarvo
