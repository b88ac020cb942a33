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
    if (StorableInSettings(text)) return;
    // A NUL comes only from a paste or a hand-edited file; the person sees no line break in it.
    if (text.find_first_of("\r\n") == std::string_view::npos)
        throw vcl::Exception(
            vcl::ProgramText("Messages", "NUL文字を含む文字列は設定ファイルに保存できません"));
    throw vcl::Exception(vcl::ProgramText("Messages", "改行を含む文字列は設定ファイルに保存できません"));
}

void RequireStorableSection(std::string_view section) {
    RequireStorable(section);
    if (!StorableAsSection(section))
        throw vcl::Exception(
            vcl::MessageText(
                vcl::ProgramText("Messages", "拡張子「%1」の連動ｱﾌﾟﾘｹｰｼｮﾝは設定ファイルに保存できません"))
                .Arg(vcl::MessageText::Verbatim(std::string(section))));
}

} // namespace zarvo
