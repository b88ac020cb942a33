// Icons of the emulated USER: the icon handle table behind ExtractIcon and DestroyIcon, and the
// entry points that the class library needs to make and draw icons of its own.
#pragma once

#include "win16.h"

#include <cstdint>
#include <vector>

namespace win16 {

// Pixels of an icon: width*height values 0xAARRGGBB, rows top-down, alpha 0 = transparent.
struct IconImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

// A new icon handle (> 1) that owns `image`, or HICON{} when the table is full or the image is not
// well formed (a size below 1 or pixels that do not fill width*height).
HICON CreateIconFromImage(IconImage image);

// The image of a live icon handle; null for 0, 1 or a destroyed or unknown handle. The image stays
// valid until the handle is destroyed.
const IconImage* GetIconImage(HICON icon);

} // namespace win16
