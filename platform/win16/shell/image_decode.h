// Image files that are not ours to parse (PNG, XPM, SVG), decoded with Qt's image classes, and the
// scaling of icons to the size that the system shows them at. No application object is needed.
#pragma once

#include "shell/icons.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace win16 {

// What an SVG drawing may cost, also once a compressed one (SVGZ) is inflated: the most text and the
// most elements. Parsing takes about 10 us and 4 KB an element, so the elements bound the time and
// the memory; the text bounds what else a drawing can hold. The largest icons of real themes are
// about 250 KB, with a few thousand elements.
inline constexpr std::size_t maxSvgSize = 2 << 20;
inline constexpr std::size_t maxSvgElements = 20'000;

// A raster image (PNG, XPM, and what else Qt reads) of at most `maxSide` pixels a side. SVG, in
// either form, is not taken here: RenderSvgImage bounds what it inflates. Only for the image
// decoder process, as RenderSvgImage is.
std::optional<IconImage> DecodeRasterImage(std::span<const std::uint8_t> bytes, int maxSide);

// An SVG (or gzip-compressed SVGZ) drawing rendered into width x height pixels, its aspect kept.
// Nothing for a drawing of more than maxSvgSize bytes, inflated or not, or of more than maxSvgElements
// element tags (each '<' that opens one, counted before anything is parsed). What refers out of the
// drawing is taken out first (drawing_references.h). Not for the bar's own process: Qt's renderer
// was not made for hostile files, so only the image decoder process (image_decoder.h) runs this.
std::optional<IconImage> RenderSvgImage(std::span<const std::uint8_t> bytes, int width, int height);

// The image fitted into width x height: scaled smoothly with its aspect kept, centred, transparent
// around. An image of that size already is returned as it is.
IconImage FitIconImage(const IconImage& image, int width, int height);

} // namespace win16
