#pragma once

#include <cstddef>
#include <functional>
#include <utility>

#include "Color32.h"
#include "FreshPages.h"

namespace velmo::font {

// A half-open rectangle of pixels: left and top inside, right and bottom outside.
struct PixelRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool empty() const { return right <= left || bottom <= top; }
};

// A 32-bit pixel store: one contiguous, page-aligned block, row by row from the top. Whole
// changes (clear, fill, rectangle copy) are announced through the change callback; single pixel
// writes are not, so whoever writes pixels asks for the repaint.
class Bitmap32 {
  public:
    Bitmap32() = default;
    Bitmap32(int width, int height) { setSize(width, height); }
    Bitmap32(const Bitmap32&) = delete;
    Bitmap32& operator=(const Bitmap32&) = delete;
    Bitmap32(Bitmap32&&) = default;
    Bitmap32& operator=(Bitmap32&&) = default;

    // Gives the bitmap its size with every pixel 0x00000000; throws std::bad_alloc.
    void setSize(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

    Color32* bits() { return static_cast<Color32*>(pixels_.data()); }
    const Color32* bits() const { return static_cast<const Color32*>(pixels_.data()); }
    Color32* scanLine(int y) { return bits() + std::size_t(y) * width_; }
    const Color32* scanLine(int y) const { return bits() + std::size_t(y) * width_; }

    // Every pixel becomes the colour exactly.
    void clear(Color32 color);
    // The pixels of the rectangle, clipped to the bitmap, become the colour exactly.
    void fillRect(PixelRect rect, Color32 color);

    // Blends the colour over the pixel by its alpha (255 replaces, 0 keeps). A write outside the
    // bitmap is ignored.
    void setPixelT(int x, int y, Color32 color);
    // The pixel's colour, or 0x00000000 outside the bitmap.
    Color32 getPixelS(int x, int y) const { return contains(x, y) ? scanLine(y)[x] : 0; }

    // Copies a rectangle of the source unchanged, alpha included, with its top-left corner at
    // (x, y); whatever falls outside either bitmap is dropped.
    void draw(int x, int y, PixelRect source, const Bitmap32& from);

    // Store the colour, without blending, from the start point up to the end point excluded
    // (y1 <= y2, x1 <= x2), clipped to the bitmap.
    void verticalLine(int x, int y1, int y2, Color32 color);
    void horizontalLine(int x1, int x2, int y, Color32 color);

    void setOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }
    void changed() const {
        if (onChange_) onChange_();
    }

  private:
    int width_ = 0;
    int height_ = 0;
    FreshPages pixels_;
    std::function<void()> onChange_;
};

}  // namespace velmo::font
