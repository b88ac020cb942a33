// SHELL: ExtractIcon, which tells the kind of a file by its contents and takes its icon out.
#include "kernel/codepage.h"
#include "shell/child_reaper.h"
#include "shell/decoded_icons.h"
#include "shell/desktop_entry.h"
#include "shell/elf_icons.h"
#include "shell/file_bytes.h"
#include "shell/gzip_inflate.h"
#include "shell/ico_format.h"
#include "shell/icon_reads.h"
#include "shell/icon_theme.h"
#include "shell/icons.h"
#include "shell/image_decode.h"
#include "shell/launcher_icons.h"
#include "shell/ne_icons.h"
#include "shell/own_icon.h"
#include "shell/pe_icons.h"
#include "shell/program_lookup.h"

#include <string>
#include <sys/stat.h>
#include <utility>

namespace win16 {

namespace {

constexpr HICON notAnIconFile{1};
constexpr UINT countQuery16 = 0xFFFF;     // -1 as the 16-bit index that Windows 3.1 took
constexpr UINT countQuery32 = 0xFFFFFFFF; // -1 as a 32-bit UINT
constexpr std::size_t maxImageFileSize = 16 << 20;
constexpr int defaultIconSide = 32;

struct IconSize {
    int width;
    int height;
};

IconSize systemIconSize() {
    const int width = GetSystemMetrics(SM_CXICON);
    const int height = GetSystemMetrics(SM_CYICON);
    return {width > 0 ? width : defaultIconSide, height > 0 ? height : defaultIconSide};
}

// The best image of a group that decodes, fitted to `size`; a damaged image gives way to the next
// best. A PNG image goes to the decoder, keyed by its place in the file; a DIB is ours to read.
// Only the images tried are read (`needs`).
DecodedIcon decodeGroup(IconGroup group, IconSize size, const ImageOrigin& file, const std::uint8_t* base,
                        const NeedBytes& needs = {}) {
    bool failed = false;
    while (const std::optional<std::size_t> chosen = ChooseIconImage(group, size.width, size.height)) {
        const ByteSpan data = group[*chosen].data;
        if (needs) needs(data);
        if (IsPngData(data)) {
            const ImageOrigin origin{file.name, file.identity,
                                     static_cast<std::uint64_t>(data.data() - base)};
            DecodedIcon decoded = DecodedImage(JobKind::Raster, origin, data, size.width, size.height);
            if (decoded.state != IconDecoding::Failed) return decoded;
            failed = true;
        } else if (std::optional<IconImage> image = DecodeDib(data)) {
            return {IconDecoding::Decoded, std::move(image)};
        }
        group.erase(group.begin() + static_cast<std::ptrdiff_t>(*chosen));
    }
    return {failed ? IconDecoding::Failed : IconDecoding::None, std::nullopt};
}

// Compressed data can only be an SVGZ among the images that icons come in.
bool looksLikeSvg(const std::string& path, ByteSpan bytes) {
    if (path.ends_with(".svg") || path.ends_with(".svgz") || IsGzipData(bytes)) return true;
    std::size_t i = 0;
    while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n'))
        ++i;
    return i < bytes.size() && bytes[i] == '<';
}

// An image file that an icon theme or a desktop entry names: .ico, SVG, or a raster image.
DecodedIcon loadImageFile(const std::string& path, IconSize size) {
    // A drawing by its name that is larger than any drawing is taken is not read first.
    struct stat info {};
    if ((path.ends_with(".svg") || path.ends_with(".svgz")) && stat(path.c_str(), &info) == 0 &&
        static_cast<std::uintmax_t>(info.st_size) > maxSvgSize)
        return {};
    // A version of the file that has its verdict is not read again.
    if (stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
        if (const std::optional<DecodedIcon> kept =
                KeptImage({path, info}, static_cast<std::uint64_t>(info.st_size), size.width, size.height))
            return *kept;
    const std::optional<FileBytes> file = FileBytes::read(path, maxImageFileSize + 1);
    if (!file || file->bytes().empty() || file->bytes().size() > maxImageFileSize) return {};
    const ByteSpan bytes = file->bytes();
    const ImageOrigin origin{path, file->identity()};
    if (LooksLikeIcoFile(bytes))
        return decodeGroup(ParseIcoFile(bytes).value_or(IconGroup{}), size, origin, bytes.data());
    // Decoded apart, and perhaps not yet: their decoders were not made for hostile files.
    const JobKind kind = looksLikeSvg(path, bytes) ? JobKind::Drawing : JobKind::Raster;
    return DecodedImage(kind, origin, bytes, size.width, size.height);
}

// What a file offers: how many icons, and the image of the one asked for when there is one.
struct FileIcons {
    std::size_t count = 0;
    DecodedIcon image;
};

// Icons that a desktop entry's Icon value names: one icon or none.
FileIcons namedIcon(const std::string& icon, bool countOnly, std::size_t index, IconSize size) {
    const std::optional<std::string> path = FindIconFile(icon, size.width);
    if (!path) return {};
    if (countOnly || index != 0) return {1, {}};
    return {1, loadImageFile(*path, size)};
}

// What a group's PNG images are keyed by: the file that was read, and where in it each lies; and
// what reads a piece of it that a walker is about to look at.
struct Container {
    ImageOrigin origin;
    const std::uint8_t* base;
    NeedBytes needs;
};

Container containerOf(const std::string& path, FileBytes& file) {
    return {{path, file.identity()}, file.bytes().data(), file.needs()};
}

FileIcons fromGroup(IconGroup group, bool countOnly, std::size_t index, IconSize size, const Container& in) {
    if (group.empty()) return {};
    if (countOnly || index != 0) return {1, {}};
    return {1, decodeGroup(std::move(group), size, in.origin, in.base, in.needs)};
}

FileIcons fromResources(const IconResources& resources, bool countOnly, std::size_t index, IconSize size,
                        const Container& in) {
    FileIcons icons{resources.groups.size(), {}};
    if (!countOnly && index < icons.count)
        icons.image = decodeGroup(resources.group(index, in.needs), size, in.origin, in.base, in.needs);
    return icons;
}

FileIcons fromElf(const std::string& path, FileBytes& file, bool countOnly, std::size_t index,
                  IconSize size) {
    // What the section walk needs is read as it learns where: the program's code is never read.
    if (const std::optional<ByteSpan> section = FindElfSection(file.bytes(), elfIconSection, file.needs())) {
        const std::optional<IconGroup> group = ParseIcoFile(*section);
        if (group && !group->empty())
            return fromGroup(*group, countOnly, index, size, containerOf(path, file));
    }
    if (const std::optional<std::string> icon = FindLauncherIcon(path))
        return namedIcon(*icon, countOnly, index, size);
    return {};
}

// The icons of the file at `path` (UTF-8), fitted to `size`; nothing when it is not a kind of file
// that has icons.
std::optional<FileIcons> iconsOf(const std::string& path, bool countOnly, std::size_t index, IconSize size) {
    // The running program's own icon is in its memory already: its file is not opened for it.
    if (const std::optional<ByteSpan> own = OwnIconOf(path)) {
        struct stat identity {};
        const std::optional<IconGroup> group = ParseIcoFile(*own);
        if (group && !group->empty() && stat(path.c_str(), &identity) == 0)
            return fromGroup(*group, countOnly, index, size, {{path, identity}, own->data(), {}});
    }
    std::optional<FileBytes> file = FileBytes::open(path);
    if (!file) return std::nullopt;
    const ByteSpan bytes = file->bytes();
    const Container in = containerOf(path, *file);
    if (LooksLikeIcoFile(bytes)) return fromGroup(*ParseIcoFile(bytes, in.needs), countOnly, index, size, in);
    if (bytes.size() >= 2 && bytes[0] == 'M' && bytes[1] == 'Z') {
        if (const std::optional<IconResources> pe = ReadPeIcons(bytes, in.needs))
            return fromResources(*pe, countOnly, index, size, in);
        if (const std::optional<IconResources> ne = ReadNeIcons(bytes, in.needs))
            return fromResources(*ne, countOnly, index, size, in);
        return FileIcons{}; // a DOS program: a program, without icons
    }
    if (LooksLikeElfFile(bytes)) return fromElf(path, *file, countOnly, index, size);
    if (path.ends_with(".desktop")) {
        const std::optional<DesktopEntry> entry = ReadDesktopEntry(path);
        if (!entry) return std::nullopt;
        if (entry->icon.empty()) return FileIcons{};
        return namedIcon(entry->icon, countOnly, index, size);
    }
    return std::nullopt;
}

// A bare name (no '/') as ShellExecute finds it without a folder.
std::optional<std::string> located(std::optional<std::string> path) {
    if (path && !path->empty() && path->find('/') == std::string::npos)
        path = FindFile(*path, "", ProgramFolder(), ProgramSearchPath(), "/");
    return path;
}

// ExtractIcon's answer for icon `index` of `path` (UTF-8, as the caller named it), worked out here.
IconAnswer answerFor(const std::optional<std::string>& file, UINT index, IconSize size) {
    const std::optional<std::string> path = located(file);
    const std::optional<FileIcons> icons = path ? iconsOf(*path, false, index, size) : std::nullopt;
    if (!icons) return {IconAnswer::Kind::NotAnIconFile, std::nullopt};
    switch (icons->image.state) {
    case IconDecoding::None:
        return {IconAnswer::Kind::None, std::nullopt};
    case IconDecoding::Pending:
        return {IconAnswer::Kind::Pending, std::nullopt};
    case IconDecoding::Failed:
        return {IconAnswer::Kind::Failed, std::nullopt};
    case IconDecoding::Decoded:
        break;
    }
    return {IconAnswer::Kind::Decoded, std::move(icons->image.image)};
}

HICON handleOf(IconAnswer answer, IconSize size) {
    switch (answer.kind) {
    case IconAnswer::Kind::NotAnIconFile:
        return notAnIconFile;
    case IconAnswer::Kind::None:
        return HICON{};
    case IconAnswer::Kind::Pending:
        SetLastError(ERROR_IO_PENDING);
        return HICON{};
    case IconAnswer::Kind::Failed:
        SetLastError(ERROR_BAD_FORMAT);
        return HICON{};
    case IconAnswer::Kind::Decoded:
        break;
    }
    if (!answer.image) return HICON{};
    return CreateIconFromImage(FitIconImage(*answer.image, size.width, size.height));
}

} // namespace

/***********************************************************************
 *  ExtractIcon
 *
 * Icon `index` of an .ico file (which holds one icon), a PE or NE executable or library (its group
 * icons, in resource order), an ELF program (its own .icon section, else the icon of a desktop entry
 * that starts it) or a desktop entry (its Icon in the icon theme), fitted to SM_CXICON x SM_CYICON.
 * Kept on purpose: index -1 (0xFFFF, or 0xFFFFFFFF) returns the number of icons as the handle value;
 * 0 for a file that can have icons but has none (or not at that index, or none that decodes); 1 for
 * anything else: a missing file, a folder, a document, or a name that the code page cannot convert.
 * A bare name (no '/') is looked up as ShellExecute looks it up without a folder (the program's own
 * folder, the program search path, Windows-style names, NOTEPAD.EXE), as Windows searches its path
 * for one: the icon is that of the program such a name starts.
 */
HICON ExtractIcon(HINSTANCE /*instance*/, LPCSTR file, UINT index) {
    const bool countOnly = index == countQuery16 || index == countQuery32;
    if (file == nullptr) return countOnly ? HICON{} : notAnIconFile;
    const std::optional<std::string> path = ToUtf8(file);
    const IconSize size = systemIconSize();
    if (countOnly) {
        const std::optional<std::string> found = located(path);
        const std::optional<FileIcons> icons = found ? iconsOf(*found, true, index, size) : std::nullopt;
        return HICON{static_cast<WORD>(icons ? std::min<std::size_t>(icons->count, 0xFFFF) : 0)};
    }
    // Where an event loop watches, the file is read off the caller, which gets the answer last
    // worked out; the running program's own icon is in its memory and is given at once.
    if (path && !OwnIconOf(*path) && ChildrenWatched() && !OnIconReader()) {
        const std::string key = *path + '\n' + std::to_string(index) + '\n' + std::to_string(size.width) +
                                'x' + std::to_string(size.height);
        return handleOf(AnswerOffTheCaller(key, [path, index, size] { return answerFor(path, index, size); }),
                        size);
    }
    return handleOf(answerFor(path, index, size), size);
}

} // namespace win16
