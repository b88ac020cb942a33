#include "save_report.h"

#include "sysutils.h"

namespace zarvo {

namespace {

// Why a write failed, in the person's words.
std::string Reason(win16::DWORD error) {
    switch (error) {
    case win16::ERROR_FILE_NOT_FOUND:
    case win16::ERROR_PATH_NOT_FOUND:
        return vcl::ProgramText("Messages", "保存先のフォルダーがありません");
    case win16::ERROR_DIRECTORY:
        return vcl::ProgramText("Messages", "同じ名前のフォルダーがあります");
    case win16::ERROR_ACCESS_DENIED:
        return vcl::ProgramText("Messages", "書き込みが許可されていません");
    case win16::ERROR_DISK_FULL:
        return vcl::ProgramText("Messages", "ディスクに空きがありません");
    case win16::ERROR_LOCK_VIOLATION:
    case win16::ERROR_TIMEOUT:
        return vcl::ProgramText("Messages", "ほかのプログラムが保存を終えませんでした");
    case win16::ERROR_SHARING_VIOLATION:
        return vcl::ProgramText("Messages", "ほかのプログラムがファイルを書き換えています");
    case win16::ERROR_FILE_TOO_LARGE:
        return vcl::ProgramText("Messages", "ファイルが大きすぎます");
    case win16::ERROR_INVALID_PARAMETER:
        return vcl::ProgramText("Messages", "保存できない文字が含まれています");
    case win16::ERROR_NOT_ENOUGH_MEMORY:
        return vcl::ProgramText("Messages", "メモリが足りません");
    default:
        return vcl::ProgramText("Messages", "書き込みに失敗しました");
    }
}

// The error box's text for a failed write: the file's name as it is, the reason as one of the texts.
vcl::MessageText SaveFailureMessage(const WriteFailure& failure) {
    // A program whose own path cannot be named has no settings file to name.
    if (failure.file.empty())
        return vcl::ProgramText("Messages", "設定を保存できませんでした：設定ファイルの場所がわかりません");
    return vcl::MessageText(vcl::ProgramText("Messages", "設定ファイル「%1」に保存できませんでした：%2"))
        .Arg(vcl::MessageText::Verbatim(failure.file))
        .Arg(Reason(failure.error));
}

} // namespace

void SettingsSave::Write(std::string_view section, std::string_view key, std::string_view value) {
    std::optional<WriteFailure> failed = WriteSetting(section, key, value);
    if (failed && !failure_) failure_ = std::move(failed);
}

void SettingsSave::Report() const {
    if (failure_) throw vcl::Exception(SaveFailureMessage(*failure_));
}

} // namespace zarvo
