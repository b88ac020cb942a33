#include "refusals.h"

#include "settings.h"
#include "short_string.h"

#include "sysutils.h"

namespace zarvo {

void RefuseLongFileName() {
    throw vcl::Exception(vcl::ProgramText("Messages", "ファイル名が長すぎます（255バイトまで）"));
}

void RequireFileNameFits(std::string_view file) {
    if (file.size() > FileNameCapacity) RefuseLongFileName();
}

void RequireStorable(std::string_view text) {
    if (!StorableInSettings(text))
        throw vcl::Exception(vcl::ProgramText("Messages", "改行を含む文字列は設定ファイルに保存できません"));
}

} // namespace zarvo
