#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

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
//
// A clear writes no memory: each row holds the clear's colour until it is first given out or
// written (64 MiB of writes and page faults saved for an atlas of which only the rows on screen
// are read before the first load). Every read sees the same pixels as if the clear had written
// them: getPixelS and draw read a row still pending as its colour, and a pointer to pixel memory
// (bits, scanLine, scanLines) fills the rows it covers first.
class Bitmap32 {
  public:
    Bitmap32() = default;
    Bitmap32(int width, int height) { setSize(width, height); }
    Bitmap32(const Bitmap32&) = delete;
    Bitmap32& operator=(const Bitmap32&) = delete;
    Bitmap32(Bitmap32&& other) noexcept;
    Bitmap32& operator=(Bitmap32&& other) noexcept;

    // Gives the bitmap its size with every pixel 0x00000000; throws std::bad_alloc.
    void setSize(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

    // Pixel memory, to read or write. bits() covers the whole bitmap; scanLine(y) only row y;
    // scanLines(first, end) the rows first to end - 1, which follow each other from the pointer.
    Color32* bits() { return scanLines(0, height_); }
    const Color32* bits() const { return scanLines(0, height_); }
    Color32* scanLine(int y) {
        if (pendingCount_ != 0) fillPending(y, y + 1);
        return rowAddress(y);
    }
    const Color32* scanLine(int y) const {
        if (pendingCount_ != 0) fillPending(y, y + 1);
        return rowAddress(y);
    }
    Color32* scanLines(int first, int end) {
        if (pendingCount_ != 0) fillPending(first, end);
        return rowAddress(first);
    }
    const Color32* scanLines(int first, int end) const {
        if (pendingCount_ != 0) fillPending(first, end);
        return rowAddress(first);
    }
    // Row y for a caller that writes every one of its pixels before it reads any: a pending
    // clear of the row is dropped instead of written.
    Color32* overwriteLine(int y);

    // Every pixel becomes the colour exactly.
    void clear(Color32 color);
    // The pixels of the rectangle, clipped to the bitmap, become the colour exactly.
    void fillRect(PixelRect rect, Color32 color);

    // Blends the colour over the pixel by its alpha (255 replaces, 0 keeps). A write outside the
    // bitmap is ignored.
    void setPixelT(int x, int y, Color32 color);
    // The pixel's colour, or 0x00000000 outside the bitmap.
    Color32 getPixelS(int x, int y) const {
        if (!contains(x, y)) return 0;
        if (pendingCount_ != 0 && pending_[std::size_t(y)]) return pendingColor_;
        return rowAddress(y)[x];
    }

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
    Color32* rowAddress(int y) const {
        return static_cast<Color32*>(pixels_.data()) + std::size_t(y) * width_;
    }
    bool isPending(int y) const { return pendingCount_ != 0 && pending_[std::size_t(y)]; }
    // Writes the pending clear into the rows first to end - 1 that still wait for it.
    void fillPending(int first, int end) const;
    void dropPending(int y) const;

    int width_ = 0;
    int height_ = 0;
    FreshPages pixels_;
    // Rows whose pixels are pendingColor_, whatever their memory holds.
    mutable std::vector<bool> pending_;
    mutable int pendingCount_ = 0;
    Color32 pendingColor_ = 0;
    std::function<void()> onChange_;
};

}  // namespace velmo::font
