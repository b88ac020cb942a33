// Fonts, colours, bitmaps, icons and a canvas. Bitmaps are plain pixel buffers; a backend turns
// them into whatever its toolkit shows.
#pragma once

#include "classes.h"
#include "win16.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace vcl {

// 0xAARRGGBB.
using TColor = std::uint32_t;
inline constexpr TColor clBlack = 0xFF000000;
inline constexpr TColor clWhite = 0xFFFFFFFF;
inline constexpr TColor clNone = 0x00000000;
// System colours, as Windows' COLOR_... indexes with no alpha: the desktop's colour, whatever it is
// when the text or pixel is shown, resolved by the backend at paint time; no pixel colour (every
// other pixel of a bitmap is opaque). The face of buttons and dialogs (COLOR_BTNFACE), and the
// desktop's text colour (COLOR_WINDOWTEXT).
inline constexpr TColor clBtnFace = 0x0000000F;
inline constexpr TColor clWindowText = 0x00000008;
constexpr bool IsSystemColor(TColor color) {
    return color != clNone && (color >> 24) == 0;
}

struct TFont {
    std::string Name = "System";
    int Height = 13; // pixels
    bool Bold = false;
    bool Italic = false;
    TColor Color = clWindowText;
    friend bool operator==(const TFont&, const TFont&) = default;
};

class TIcon;

class TBitmap;

class TCanvas {
public:
    explicit TCanvas(TBitmap& target) : target_(target) {}
    // Draws the icon with its top-left corner at (x, y), blending by the icon's alpha and clipping
    // at the bitmap's edges.
    void Draw(int x, int y, const TIcon& icon);

private:
    TBitmap& target_;
};

class TBitmap : public TObject {
public:
    TBitmap() = default;

    int Width() const { return width_; }
    int Height() const { return height_; }
    // A size change keeps the pixels that stay inside and fills the new area with white; setting
    // the size that the bitmap already has changes nothing.
    void SetWidth(int width) { resize(width, height_); }
    void SetHeight(int height) { resize(width_, height); }
    bool Empty() const { return width_ == 0 || height_ == 0; }

    TColor Pixel(int x, int y) const;
    void SetPixel(int x, int y, TColor color);
    std::span<const TColor> Pixels() const { return pixels_; }
    void Assign(int width, int height, std::vector<TColor> pixels);

    // The glyph's transparent colour: the colour of its lower-left pixel.
    TColor TransparentColor() const { return Empty() ? clNone : Pixel(0, height_ - 1); }

    TCanvas& Canvas() { return canvas_; }
    std::function<void()> OnChange;
    void Changed() {
        if (OnChange) OnChange();
    }

private:
    friend class TCanvas;
    void resize(int width, int height);

    int width_ = 0;
    int height_ = 0;
    std::vector<TColor> pixels_;
    TCanvas canvas_{*this};
};

// Holds an icon handle and frees it with itself.
class TIcon : public TObject {
public:
    TIcon() = default;
    ~TIcon() override;

    win16::HICON Handle() const { return handle_; }
    void SetHandle(win16::HICON handle);
    // The system's icon size.
    int Width() const;
    int Height() const;
    bool Empty() const;
    // The icon's pixels at its own size; none when it has no handle.
    std::span<const TColor> Pixels() const;
    int ImageWidth() const;
    int ImageHeight() const;

private:
    win16::HICON handle_{};
};

} // namespace vcl
