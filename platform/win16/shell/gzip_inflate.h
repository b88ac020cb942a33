// gzip data (the .svgz form of SVG drawings) inflated in memory, never past a given size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace win16 {

bool IsGzipData(std::span<const std::uint8_t> bytes);

// The inflated bytes of gzip data (one member or several in a row). nullopt for data that is not
// gzip, is damaged or cut short, or inflates to more than `limit` bytes: inflation stops there,
// so a small file that would inflate to gigabytes costs no more than `limit`.
std::optional<std::string> InflateGzip(std::span<const std::uint8_t> bytes, std::size_t limit);

} // namespace win16
