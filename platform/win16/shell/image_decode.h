// Image files that are not ours to parse (PNG, XPM, SVG), decoded with Qt's image classes, and the
// scaling of icons to the size that the system shows them at. No application object is needed.
#pragma once

#include "shell/icons.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace win16 {

// The most text an SVG drawing may have, also once a compressed one (SVGZ) is inflated.
inline constexpr std::size_t maxSvgSize = 16 << 20;

// A raster image (PNG, XPM, and what else Qt reads) of at most `maxSide` pixels a side. SVG, in
// either form, is not taken here: RenderSvgImage bounds what it inflates.
std::optional<IconImage> DecodeRasterImage(std::span<const std::uint8_t> bytes, int maxSide);

// An SVG (or gzip-compressed SVGZ) drawing rendered into width x height pixels, its aspect kept.
// Nothing for a drawing of more than maxSvgSize bytes, inflated or not.
std::optional<IconImage> RenderSvgImage(std::span<const std::uint8_t> bytes, int width, int height);

// The image fitted into width x height: scaled smoothly with its aspect kept, centred, transparent
// around. An image of that size already is returned as it is.
IconImage FitIconImage(const IconImage& image, int width, int height);

} // namespace win16
