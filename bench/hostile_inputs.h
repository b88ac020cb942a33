// Hostile inputs that more than one benchmark program feeds the platform.
#pragma once

#include <cstddef>
#include <string>

namespace bench {

// An SVG of `size` bytes, most of them a comment of blanks, gzip-compressed as one member: a few
// kilobytes on disk that inflate to `size`.
std::string CompressedDrawing(std::size_t size);

// The index.theme of a theme that lists `folders` size folders (s0, s1, ...) and inherits from
// `parents` themes Parent0 ... that each list the same and inherit all the others and "Hostile".
std::string HostileThemeIndex(int folders, int parents);

} // namespace bench
