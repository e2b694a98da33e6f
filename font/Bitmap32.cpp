/*
 * Implements a pixel store whose clear is deferred. clear only marks every row pending with one
 * colour. Each row is then written on demand: getPixelS and draw read a pending row as its colour,
 * fillPending writes a row before its memory is handed out, and overwriteLine drops the mark for a
 * caller that rewrites the whole row. pendingCount_ lets the accessors skip the per-row check once
 * no row is pending. clear, fillRect and draw announce the change; setPixelT and the line writers
 * do not.
 */
#include "Bitmap32.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace velmo::font {

namespace {

// Blends over onto under, one byte at a time. Colour channels are mixed as (f*a + b*(255-a) + 127)
// / 255, rounded to the nearest value. Alpha becomes a + b*(255-a)/255. For example, 0x80FFFFFF
// over 0xFF000000 gives red (32640 + 127) / 255 = 128 and alpha 128 + 127 = 255.
Color32 blend(Color32 over, Color32 under) {
    const std::uint32_t a = alphaOf(over);
    if (a == 255) return over;
    if (a == 0) return under;
    Color32 result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const std::uint32_t f = (over >> shift) & 0xFF;
        const std::uint32_t b = (under >> shift) & 0xFF;
        const std::uint32_t mixed =
            shift == 24 ? a + b * (255 - a) / 255 : (f * a + b * (255 - a) + 127) / 255;
        result |= std::min<std::uint32_t>(mixed, 255) << shift;
    }
    return result;
}

}  // namespace

// The source is left with zero width, height and pending count, so its accessors skip any pending
// work.
Bitmap32::Bitmap32(Bitmap32&& other) noexcept
    : width_(std::exchange(other.width_, 0)),
      height_(std::exchange(other.height_, 0)),
      pixels_(std::move(other.pixels_)),
      pending_(std::move(other.pending_)),
      pendingCount_(std::exchange(other.pendingCount_, 0)),
      pendingColor_(other.pendingColor_),
      onChange_(std::move(other.onChange_)) {}

Bitmap32& Bitmap32::operator=(Bitmap32&& other) noexcept {
    if (this != &other) {
        width_ = std::exchange(other.width_, 0);
        height_ = std::exchange(other.height_, 0);
        pixels_ = std::move(other.pixels_);
        pending_ = std::move(other.pending_);
        pendingCount_ = std::exchange(other.pendingCount_, 0);
        pendingColor_ = other.pendingColor_;
        onChange_ = std::move(other.onChange_);
    }
    return *this;
}

void Bitmap32::setSize(int width, int height) {
    // Negative sizes count as 0, and an empty area zeroes both sides, so 256 x 0 becomes 0 x 0.
    const std::size_t count = std::size_t(std::max(width, 0)) * std::size_t(std::max(height, 0));
    pixels_ = FreshPages(count * sizeof(Color32));
    width_ = count ? width : 0;
    height_ = count ? height : 0;
    // A clear pending from the old size does not carry over to the new pixels.
    pending_.assign(std::size_t(height_), false);
    pendingCount_ = 0;
}

// Const because the pending flags are mutable: writing a pending row changes no pixel that a
// reader could see.
void Bitmap32::fillPending(int first, int end) const {
    first = std::max(first, 0);
    end = std::min(end, height_);
    for (int y = first; y < end; ++y)
        if (pending_[std::size_t(y)]) {
            std::fill_n(rowAddress(y), width_, pendingColor_);
            dropPending(y);
        }
}

void Bitmap32::dropPending(int y) const {
    pending_[std::size_t(y)] = false;
    --pendingCount_;
}

Color32* Bitmap32::overwriteLine(int y) {
    // The caller must write every pixel of the row, because the clear colour is never put into it.
    if (isPending(y)) dropPending(y);
    return rowAddress(y);
}

// Costs one flag per row instead of a write to every pixel. A 256 x 65536 atlas marks 65536 rows.
void Bitmap32::clear(Color32 color) {
    pending_.assign(std::size_t(height_), true);
    pendingCount_ = height_;
    pendingColor_ = color;
    changed();
}

void Bitmap32::fillRect(PixelRect rect, Color32 color) {
    rect.left = std::max(rect.left, 0);
    rect.top = std::max(rect.top, 0);
    rect.right = std::min(rect.right, width_);
    rect.bottom = std::min(rect.bottom, height_);
    if (rect.empty()) return;
    // When the rectangle spans the full width, every pixel of the row is rewritten, so a pending
    // clear can be dropped rather than filled.
    const bool wholeRows = rect.left == 0 && rect.right == width_;
    for (int y = rect.top; y < rect.bottom; ++y) {
        // A row still waiting for a clear of this colour has it already.
        if (isPending(y) && pendingColor_ == color) continue;
        Color32* row = wholeRows ? overwriteLine(y) : scanLine(y);
        std::fill(row + rect.left, row + rect.right, color);
    }
    changed();
}

void Bitmap32::setPixelT(int x, int y, Color32 color) {
    if (!contains(x, y)) return;
    // scanLine fills a pending row first, so the blend sees the clear colour.
    Color32& pixel = scanLine(y)[x];
    pixel = blend(color, pixel);
}

void Bitmap32::draw(int x, int y, PixelRect source, const Bitmap32& from) {
    // Clip the source to its bitmap, then the destination to ours, moving both together.
    auto clip = [&](int& srcLo, int& srcHi, int& dst, int srcLimit, int dstLimit) {
        // Example: source.left -3, right 10, x 5, source width 20, our width 12. x becomes 8 and
        // left 0, then right becomes min(10, 0 + 12 - 8) = 4, so 4 columns land at x 8 to 11.
        if (srcLo < 0) dst -= srcLo, srcLo = 0;
        srcHi = std::min(srcHi, srcLimit);
        if (dst < 0) srcLo -= dst, dst = 0;
        srcHi = std::min(srcHi, srcLo + (dstLimit - dst));
    };
    clip(source.left, source.right, x, from.width_, width_);
    clip(source.top, source.bottom, y, from.height_, height_);
    if (source.empty()) return;
    // Rows copied across the full width let the destination drop its own pending clear.
    const bool wholeRows = x == 0 && source.width() == width_;
    for (int row = 0; row < source.height(); ++row) {
        // Asked before the destination row is touched, which may be the same row.
        const bool sourcePending = from.isPending(source.top + row);
        Color32* to = (wholeRows ? overwriteLine(y + row) : scanLine(y + row)) + x;
        // A pending source row is copied as its colour, without being filled in the source.
        if (sourcePending)
            std::fill_n(to, source.width(), from.pendingColor_);
        else
            std::memmove(to, from.rowAddress(source.top + row) + source.left,
                         std::size_t(source.width()) * sizeof(Color32));
    }
    changed();
}

void Bitmap32::verticalLine(int x, int y1, int y2, Color32 color) {
    if (x < 0 || x >= width_) return;
    // scanLine fills each pending row in full before the single pixel is set.
    for (int y = std::max(y1, 0); y < std::min(y2, height_); ++y) scanLine(y)[x] = color;
}

void Bitmap32::horizontalLine(int x1, int x2, int y, Color32 color) {
    if (y < 0 || y >= height_) return;
    const int from = std::max(x1, 0);
    const int to = std::min(x2, width_);
    if (from < to) std::fill(scanLine(y) + from, scanLine(y) + to, color);
}

}  // namespace velmo::font
