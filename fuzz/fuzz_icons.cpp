// Arbitrary bytes through the icon container walkers (.ico, PE, NE, ELF sections) and the DIB decoder:
// nothing may be read outside the input, every span handed out must lie inside it, and every decoded
// image must be whole; every piece that a walker says it reads lies inside it. PNG payloads are left to the
// image library and skipped here. The same bytes go through the key-file reader (desktop entries, index.theme
// and its size rules), the Exec line and the bounded gzip inflation of compressed drawings. What looks like a
// drawing goes through the filter of references out of it, which must keep its own output whole, and through
// the decoder child, which must come back with an image of the size asked for or a reason, whatever the
// drawing does to it.
#include "shell/desktop_entry.h"
#include "shell/drawing_references.h"
#include "shell/elf_icons.h"
#include "shell/gzip_inflate.h"
#include "shell/ico_format.h"
#include "shell/icon_theme_index.h"
#include "shell/image_decoder.h"
#include "shell/key_file.h"
#include "shell/ne_icons.h"
#include "shell/pe_icons.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// Enough groups to cover the walkers; decoding all of a crafted file's thousands would only be slow.
constexpr std::size_t maxGroupsDecoded = 32;
// Small, so that a bomb among the inputs is cut off at once.
constexpr std::size_t inflateLimit = 1 << 16;

win16::ByteSpan input;

void requireInside(win16::ByteSpan part) {
    if (part.empty()) return;
    if (part.data() < input.data() || part.size() > input.size() ||
        part.data() + part.size() > input.data() + input.size())
        std::abort();
}

void decode(win16::ByteSpan data) {
    requireInside(data);
    if (win16::IsPngData(data)) return;
    if (const std::optional<win16::IconImage> image = win16::DecodeDib(data)) {
        if (image->width < 1 || image->height < 1 || image->width > win16::maxIconSide ||
            image->height > win16::maxIconSide ||
            image->pixels.size() !=
                static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height))
            std::abort();
    }
}

void decodeGroup(const win16::IconGroup& group) {
    if (group.size() > win16::maxIconImages) std::abort();
    for (const win16::IconEntry& entry : group)
        decode(entry.data);
    if (const std::optional<std::size_t> chosen = win16::ChooseIconImage(group, 32, 32)) {
        if (*chosen >= group.size()) std::abort();
    } else if (!group.empty()) {
        std::abort();
    }
}

// What the walkers say they are about to read must lie inside the input, as a file read in part
// reads just that.
const win16::NeedBytes needs = [](win16::ByteSpan part) {
    if (part.empty()) std::abort();
    requireInside(part);
};

void walkResources(const std::optional<win16::IconResources>& resources) {
    if (!resources) return;
    for (const win16::ByteSpan group : resources->groups)
        requireInside(group);
    for (const auto& [id, image] : resources->images)
        requireInside(image);
    for (std::size_t i = 0; i < resources->groups.size() && i < maxGroupsDecoded; ++i)
        decodeGroup(resources->group(i, needs));
    if (!resources->group(resources->groups.size()).empty()) std::abort(); // past the last group
}

void readKeyFile(std::string_view text) {
    const std::optional<win16::KeyFile> file = win16::KeyFile::parse(text);
    if (!file) return;
    const win16::ThemeIndex theme = win16::ParseThemeIndex(*file);
    if (theme.folders.size() > win16::maxThemeFolders || theme.parents.size() > win16::maxThemeParents)
        std::abort();
    for (const win16::ThemeFolder& folder : theme.folders)
        for (const int wanted : {1, 32, 2147483647, -2147483647 - 1})
            if (folder.distance(wanted) < 0 || (folder.matches(wanted) && folder.distance(wanted) != 0))
                std::abort();
    if (const std::optional<win16::DesktopEntry> entry = win16::ParseDesktopEntry(text, "sr_YU.UTF-8@Latn")) {
        if (const auto arguments = win16::ExecArguments(*entry, "/apps/entry.desktop", "file name"))
            if (arguments->empty() || arguments->front().empty()) std::abort();
    }
}

void inflate() {
    if (const std::optional<std::string> text = win16::InflateGzip(input, inflateLimit))
        if (text->size() > inflateLimit) std::abort();
}

bool looksLikeDrawing(std::string_view text) {
    return text.starts_with("<svg") || text.starts_with("<?xml") || win16::IsGzipData(input);
}

void drawing(std::string_view text) {
    if (!looksLikeDrawing(text)) return;
    if (const std::optional<std::string> inside = win16::SelfContainedDrawing(text))
        if (win16::SelfContainedDrawing(*inside) != inside) std::abort();
    // A decoder's round trip costs a few milliseconds: one drawing in eight goes (chosen by its size,
    // so that a run repeats), which leaves the walkers above most of the fuzzer's time.
    if (input.size() % 8 != 0) return;
    const win16::DecodeOutcome outcome =
        win16::DecodeAndWait(win16::JobKind::Drawing, input, 32, 32, win16::decoderStallTime * 2);
    if (outcome.image ? outcome.image->width != 32 || outcome.image->height != 32 ||
                            outcome.image->pixels.size() != 32u * 32u || !outcome.failure.empty()
                      : outcome.failure.empty())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    input = win16::ByteSpan(data, size);
    if (const std::optional<win16::IconGroup> group = win16::ParseIcoFile(input, needs)) decodeGroup(*group);
    walkResources(win16::ReadPeIcons(input, needs));
    walkResources(win16::ReadNeIcons(input, needs));
    if (const std::optional<win16::ByteSpan> section =
            win16::FindElfSection(input, win16::elfIconSection, needs)) {
        requireInside(*section);
        if (const std::optional<win16::IconGroup> group = win16::ParseIcoFile(*section)) decodeGroup(*group);
    }
    decode(input);
    readKeyFile(std::string_view(reinterpret_cast<const char*>(data), size));
    inflate();
    drawing(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
