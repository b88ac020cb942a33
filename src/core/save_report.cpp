#include "save_report.h"

#include "dispatch.h"
#include "sysutils.h"
#include "win16.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace zarvo {

namespace {

// How long the end of an action waits for its commit, so that the usual outcome (a local disk answers
// within milliseconds) is told in place; a later one comes through the message loop.
constexpr std::chrono::milliseconds kInPlaceWait{50};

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
    case win16::ERROR_NOT_ENOUGH_QUOTA:
        return vcl::ProgramText("Messages", "このプログラムに許されたファイルの大きさを超えます");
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
    // An installed copy keeps no file beside itself: with no folder of the user's there is none.
    if (failure.error == win16::ERROR_ENVVAR_NOT_FOUND)
        return vcl::ProgramText(
            "Messages",
            "設定を保存できませんでした：HOME も XDG_CONFIG_HOME も使えるフォルダーを示していません");
    // The file that the person would open: for an installed copy the user's own, not the one beside
    // the program.
    return vcl::MessageText(vcl::ProgramText("Messages", "設定ファイル「%1」に保存できませんでした：%2"))
        .Arg(vcl::MessageText::Verbatim(win16::GetProfileFileKeptAt(failure.file.c_str())))
        .Arg(Reason(failure.error));
}

} // namespace

void SettingsSave::Write(std::string_view section, std::string_view key, std::string_view value) {
    std::optional<WriteFailure> failed = WriteSetting(section, key, value);
    if (failed && !failure_) failure_ = std::move(failed);
}

void SettingsSave::Report() const {
    if (failure_) {
        // The keys that did go into the commit still go to the file; the box tells of the first
        // failure, and the commit's own outcome is not told again.
        win16::CommitActionWrites(nullptr);
        throw vcl::Exception(SaveFailureMessage(*failure_));
    }
    struct Outcome {
        std::mutex mutex;
        std::condition_variable known;
        std::optional<win16::DWORD> error;
        bool late = false; // the action has ended: the outcome goes through the message loop
        vcl::LaterPoster post;
        std::string file;
    };
    const auto outcome = std::make_shared<Outcome>();
    outcome->post = vcl::PostLater();
    outcome->file = SettingsFile();
    win16::CommitActionWrites([outcome](win16::DWORD error) {
        std::unique_lock lock(outcome->mutex);
        if (!outcome->late) {
            outcome->error = error;
            lock.unlock();
            outcome->known.notify_all();
            return;
        }
        if (error == win16::ERROR_SUCCESS) return;
        vcl::MessageText message = SaveFailureMessage({outcome->file, error});
        outcome->post([message = std::move(message)] { throw vcl::Exception(message); });
    });
    std::unique_lock lock(outcome->mutex);
    if (!outcome->known.wait_for(lock, kInPlaceWait, [&] { return outcome->error.has_value(); })) {
        outcome->late = true;
        return;
    }
    if (*outcome->error != win16::ERROR_SUCCESS)
        throw vcl::Exception(SaveFailureMessage({outcome->file, *outcome->error}));
}

} // namespace zarvo
