#include "launch.h"

#include "short_string.h"

#include "forms.h"
#include "sysutils.h"

namespace zarvo {

namespace {

// The one refused start that the bar tells the person of: the dropped file was not given to the
// entry `file`, which would have put its name where a shell reads it as commands.
void SayEntryRefusedTheFile(std::string_view file) {
    // One line, as the catalogues' check reads the program's texts.
    // clang-format off
    const std::string text = vcl::ProgramText("Messages", "デスクトップエントリ「%1」はExec行の引用符の中にフィールドコードを置いており、デスクトップエントリではこれが許されないため、ファイルを渡して起動しません");
    // clang-format on
    vcl::ShowMessage(vcl::MessageText(text).Arg(vcl::MessageText::Verbatim(std::string(file))));
}

} // namespace

win16::HINSTANCE LaunchProgram(std::string_view file, std::string_view parameters, std::string_view directory,
                               int show) {
    const win16::HWND owner = vcl::Application != nullptr && vcl::Application->MainForm() != nullptr
                                  ? vcl::Application->MainForm()->Handle()
                                  : win16::HWND{};
    const FileNameString fileCopy = file;
    const FileNameString parametersCopy = parameters;
    const FileNameString directoryCopy = directory;
    win16::SetLastError(win16::ERROR_SUCCESS);
    const win16::HINSTANCE result = win16::ShellExecute(owner, nullptr, fileCopy.c_str(),
                                                        parametersCopy.c_str(), directoryCopy.c_str(), show);
    if (static_cast<win16::UINT>(result) <= 32 &&
        win16::GetLastError() == win16::ERROR_DESKTOP_ENTRY_QUOTED_FIELD_CODE)
        SayEntryRefusedTheFile(fileCopy);
    return result;
}

std::string FolderOf(std::string_view file) {
    return vcl::ExtractFilePath(file);
}

} // namespace zarvo
