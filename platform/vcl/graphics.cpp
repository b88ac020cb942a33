/*
 * Stores bitmaps as rows of colours in one vector and paints icons onto them with their
 * transparency. The vector's length is kept at width times height, which the index sums rely on,
 * and the methods that alter a bitmap finish with Changed. TIcon owns its handle and fetches the
 * pixels through it when TCanvas::Draw asks.
 */
#include "graphics.h"

#include "shell/icons.h"

#include <algorithm>

namespace vcl {

TColor TBitmap::Pixel(int x, int y) const {
    // Outside the bitmap a read gives clNone and SetPixel does nothing. Inside, a bitmap 4 wide
    // keeps the pixel at 1, 2 at index 9.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return clNone;
    return pixels_[static_cast<std::size_t>(y * width_ + x)];
}

void TBitmap::SetPixel(int x, int y, TColor color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<std::size_t>(y * width_ + x)] = color;
    Changed();
}

void TBitmap::Assign(int width, int height, std::vector<TColor> pixels) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    // Makes the vector fit the size whatever was passed in: 3 by 2 with four colours gets two
    // white pixels added, and surplus ones are cut off.
    pixels.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), clWhite);
    pixels_ = std::move(pixels);
    Changed();
}

void TBitmap::resize(int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == width_ && height == height_) return;
    // Rows change length, so pixels must be moved one by one: going from width 3 to 5, the pixel
    // at 1, 1 moves from index 4 to 6. New area is white, and what no longer fits is lost.
    std::vector<TColor> resized(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), clWhite);
    for (int y = 0; y < std::min(height, height_); ++y)
        for (int x = 0; x < std::min(width, width_); ++x)
            resized[static_cast<std::size_t>(y * width + x)] =
                pixels_[static_cast<std::size_t>(y * width_ + x)];
    width_ = width;
    height_ = height;
    pixels_ = std::move(resized);
    Changed();
}

void TCanvas::Draw(int x, int y, const TIcon& icon) {
    const std::span<const TColor> source = icon.Pixels();
    const int w = icon.ImageWidth();
    const int h = icon.ImageHeight();
    if (source.empty()) return;
    const int tw = target_.Width();
    const int th = target_.Height();
    for (int sy = 0; sy < h; ++sy) {
        for (int sx = 0; sx < w; ++sx) {
            const int dx = x + sx;
            const int dy = y + sy;
            // Clips pixel by pixel, so an icon may hang over any edge or start at a negative
            // position.
            if (dx < 0 || dy < 0 || dx >= tw || dy >= th) continue;
            const TColor s = source[static_cast<std::size_t>(sy * w + sx)];
            const std::uint32_t alpha = s >> 24;
            if (alpha == 0) continue;
            TColor& d = target_.pixels_[static_cast<std::size_t>(dy * tw + dx)];
            // A system colour is known only when shown, so nothing can be blended with it: a pixel
            // that the icon half covers or more is the icon's, as a mask would have it.
            if (IsSystemColor(d)) {
                if (alpha >= 128) d = s | 0xFF000000u;
                continue;
            }
            if (alpha == 255) {
                d = s;
                continue;
            }
            // Weighted mean in whole numbers, rounded down: 200 over 100 at alpha 128 gives 38300
            // / 255, which is 150. The result is stored as opaque.
            auto blend = [alpha](std::uint32_t a, std::uint32_t b) {
                return (a * alpha + b * (255 - alpha)) / 255;
            };
            const std::uint32_t r = blend((s >> 16) & 0xFF, (d >> 16) & 0xFF);
            const std::uint32_t g = blend((s >> 8) & 0xFF, (d >> 8) & 0xFF);
            const std::uint32_t b = blend(s & 0xFF, d & 0xFF);
            d = 0xFF000000u | (r << 16) | (g << 8) | b;
        }
    }
    // One notice for the whole icon, not one for each pixel.
    target_.Changed();
}

TIcon::~TIcon() {
    if (!Empty()) win16::DestroyIcon(handle_);
}

void TIcon::SetHandle(win16::HICON handle) {
    // Without this test, setting the same handle again would destroy the icon that is about to be
    // kept.
    if (handle == handle_) return;
    if (!Empty()) win16::DestroyIcon(handle_);
    handle_ = handle;
}

int TIcon::Width() const {
    // The system's icon size, which can differ from the image's own; Draw goes by ImageWidth and
    // ImageHeight.
    return win16::GetSystemMetrics(win16::SM_CXICON);
}
int TIcon::Height() const {
    return win16::GetSystemMetrics(win16::SM_CYICON);
}
bool TIcon::Empty() const {
    // Handles 0 and 1 both count as no icon, so neither is ever passed to DestroyIcon.
    return static_cast<win16::WORD>(handle_) <= 1;
}

std::span<const TColor> TIcon::Pixels() const {
    const win16::IconImage* image = win16::GetIconImage(handle_);
    // The span owns nothing, so it must not be used after the icon is destroyed or replaced.
    return image == nullptr ? std::span<const TColor>() : std::span<const TColor>(image->pixels);
}
int TIcon::ImageWidth() const {
    const win16::IconImage* image = win16::GetIconImage(handle_);
    return image == nullptr ? 0 : image->width;
}
int TIcon::ImageHeight() const {
    const win16::IconImage* image = win16::GetIconImage(handle_);
    return image == nullptr ? 0 : image->height;
}

} // namespace vcl
