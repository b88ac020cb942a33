// SHELL: ExtractIcon, which tells the kind of a file by its contents and takes its icon out.
#include "kernel/codepage.h"
#include "shell/desktop_entry.h"
#include "shell/drawing_icons.h"
#include "shell/elf_icons.h"
#include "shell/file_bytes.h"
#include "shell/gzip_inflate.h"
#include "shell/ico_format.h"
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

// The best image of a group that decodes; a damaged image gives way to the next best. Only the
// images tried are read (`needs`).
std::optional<IconImage> decodeGroup(IconGroup group, IconSize size, const NeedBytes& needs = {}) {
    while (const std::optional<std::size_t> chosen = ChooseIconImage(group, size.width, size.height)) {
        const ByteSpan data = group[*chosen].data;
        if (needs) needs(data);
        std::optional<IconImage> image =
            IsPngData(data) ? DecodeRasterImage(data, maxIconSide) : DecodeDib(data);
        if (image) return image;
        group.erase(group.begin() + static_cast<std::ptrdiff_t>(*chosen));
    }
    return std::nullopt;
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
std::optional<IconImage> loadImageFile(const std::string& path, IconSize size) {
    // A drawing by its name that is larger than any drawing is taken is not read first.
    struct stat info {};
    if ((path.ends_with(".svg") || path.ends_with(".svgz")) && stat(path.c_str(), &info) == 0 &&
        static_cast<std::uintmax_t>(info.st_size) > maxSvgSize)
        return std::nullopt;
    const std::optional<FileBytes> file = FileBytes::read(path, maxImageFileSize + 1);
    if (!file || file->bytes().empty() || file->bytes().size() > maxImageFileSize) return std::nullopt;
    const ByteSpan bytes = file->bytes();
    if (LooksLikeIcoFile(bytes)) return decodeGroup(ParseIcoFile(bytes).value_or(IconGroup{}), size);
    // Decoded apart, and perhaps not yet: its decoder was not made for hostile files.
    if (looksLikeSvg(path, bytes)) return DrawingIcon(path, file->identity(), bytes, size.width, size.height);
    return DecodeRasterImage(bytes, maxIconSide);
}

// What a file offers: how many icons, and the image of the one asked for when there is one.
struct FileIcons {
    std::size_t count = 0;
    std::optional<IconImage> image;
};

// Icons that a desktop entry's Icon value names: one icon or none.
FileIcons namedIcon(const std::string& icon, bool countOnly, std::size_t index, IconSize size) {
    const std::optional<std::string> path = FindIconFile(icon, size.width);
    if (!path) return {};
    if (countOnly || index != 0) return {1, std::nullopt};
    return {1, loadImageFile(*path, size)};
}

FileIcons fromGroup(IconGroup group, bool countOnly, std::size_t index, IconSize size,
                    const NeedBytes& needs = {}) {
    if (group.empty()) return {};
    if (countOnly || index != 0) return {1, std::nullopt};
    return {1, decodeGroup(std::move(group), size, needs)};
}

FileIcons fromResources(const IconResources& resources, bool countOnly, std::size_t index, IconSize size,
                        const NeedBytes& needs) {
    FileIcons icons{resources.groups.size(), std::nullopt};
    if (!countOnly && index < icons.count)
        icons.image = decodeGroup(resources.group(index, needs), size, needs);
    return icons;
}

FileIcons fromElf(const std::string& path, FileBytes& file, bool countOnly, std::size_t index,
                  IconSize size) {
    // What the section walk needs is read as it learns where: the program's code is never read.
    if (const std::optional<ByteSpan> section = FindElfSection(file.bytes(), elfIconSection, file.needs())) {
        const std::optional<IconGroup> group = ParseIcoFile(*section);
        if (group && !group->empty()) return fromGroup(*group, countOnly, index, size);
    }
    if (const std::optional<std::string> icon = FindLauncherIcon(path))
        return namedIcon(*icon, countOnly, index, size);
    return {};
}

// The icons of the file at `path` (UTF-8); nothing when it is not a kind of file that has icons.
std::optional<FileIcons> iconsOf(const std::string& path, bool countOnly, std::size_t index) {
    const IconSize size = systemIconSize();
    // The running program's own icon is in its memory already: its file is not opened for it.
    if (const std::optional<ByteSpan> own = OwnIconOf(path)) {
        const std::optional<IconGroup> group = ParseIcoFile(*own);
        if (group && !group->empty()) return fromGroup(*group, countOnly, index, size);
    }
    std::optional<FileBytes> file = FileBytes::open(path);
    if (!file) return std::nullopt;
    const ByteSpan bytes = file->bytes();
    const NeedBytes needs = file->needs();
    if (LooksLikeIcoFile(bytes)) return fromGroup(*ParseIcoFile(bytes, needs), countOnly, index, size, needs);
    if (bytes.size() >= 2 && bytes[0] == 'M' && bytes[1] == 'Z') {
        if (const std::optional<IconResources> pe = ReadPeIcons(bytes, needs))
            return fromResources(*pe, countOnly, index, size, needs);
        if (const std::optional<IconResources> ne = ReadNeIcons(bytes, needs))
            return fromResources(*ne, countOnly, index, size, needs);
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
    std::optional<std::string> path = ToUtf8(file);
    if (path && !path->empty() && path->find('/') == std::string::npos)
        path = FindFile(*path, "", ProgramFolder(), ProgramSearchPath(), "/");
    const std::optional<FileIcons> icons = path ? iconsOf(*path, countOnly, index) : std::nullopt;
    if (countOnly) return HICON{static_cast<WORD>(icons ? std::min<std::size_t>(icons->count, 0xFFFF) : 0)};
    if (!icons) return notAnIconFile;
    if (!icons->image) return HICON{};
    const IconSize size = systemIconSize();
    return CreateIconFromImage(FitIconImage(*icons->image, size.width, size.height));
}

} // namespace win16
