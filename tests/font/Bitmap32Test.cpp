/*
 * Checks Bitmap32 against a plain model. A new bitmap is zeroed, reads outside give 0, setPixelT
 * blends by alpha, lines and draw write colours as they are and clip, and only whole-area changes
 * that touch the bitmap notify. The last test compares every way of reading pixels with
 * EagerPixels after a series of writes, so a clear that fills its rows only when they are handed
 * out looks the same as one written straight away.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "font/Bitmap32.h"

using namespace velmo::font;

TEST(Bitmap32, ANewSizeHoldsTransparentBlack) {
    // 541 is odd, so rows aren't a round size, yet the start of the pixels must still be 64-byte
    // aligned.
    Bitmap32 bitmap(541, 16);
    EXPECT_EQ(bitmap.width(), 541);
    EXPECT_EQ(bitmap.height(), 16);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(bitmap.bits()) % 64, 0u);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 541; ++x) ASSERT_EQ(bitmap.getPixelS(x, y), 0u);
}

TEST(Bitmap32, GetPixelOutsideGivesZero) {
    Bitmap32 bitmap(256, 32);
    bitmap.clear(BackgroundColor);
    const std::pair<int, int> outside[] = {{256, 0}, {-1, 0}, {0, -1}, {0, 32}, {-5, 40}};
    for (auto [x, y] : outside) EXPECT_EQ(bitmap.getPixelS(x, y), 0u) << x << "," << y;
    EXPECT_EQ(bitmap.getPixelS(255, 31), BackgroundColor);
}

TEST(Bitmap32, SetPixelBlendsByAlphaAndIgnoresOutside) {
    Bitmap32 bitmap(4, 4);
    bitmap.clear(0xFF000000);
    bitmap.setPixelT(0, 0, 0xFF123456);
    EXPECT_EQ(bitmap.getPixelS(0, 0), 0xFF123456u);
    // Alpha 0 leaves the pixel alone, and 0x80 red over opaque black gives about 128 red with full
    // alpha.
    bitmap.setPixelT(1, 0, 0x00FFFFFF);
    EXPECT_EQ(bitmap.getPixelS(1, 0), 0xFF000000u);
    bitmap.setPixelT(2, 0, 0x80FF0000);
    const Color32 half = bitmap.getPixelS(2, 0);
    EXPECT_EQ(half >> 24, 0xFFu);
    EXPECT_NEAR(int((half >> 16) & 0xFF), 128, 1);
    EXPECT_EQ(half & 0xFFFF, 0u);
    bitmap.setPixelT(4, 0, White);
    bitmap.setPixelT(-1, 3, White);
    for (int y = 1; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(bitmap.getPixelS(x, y), 0xFF000000u);
}

TEST(Bitmap32, DrawCopiesOpaquelyAndClipsBothSides) {
    Bitmap32 source(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) source.scanLine(y)[x] = Color32(y * 32 + x) | 0x01000000;
    Bitmap32 target(20, 10);
    target.clear(0x7F7F7F7F);
    // Lands at (12, 4): only 8 x 6 of the 16 x 16 fit.
    target.draw(12, 4, {16, 0, 32, 16}, source);
    EXPECT_EQ(target.getPixelS(12, 4), source.getPixelS(16, 0));
    EXPECT_EQ(target.getPixelS(19, 9), source.getPixelS(23, 5));
    EXPECT_EQ(target.getPixelS(11, 4), 0x7F7F7F7Fu);
    EXPECT_EQ(target.getPixelS(12, 3), 0x7F7F7F7Fu);
    // A negative destination drops the source's first rows and columns.
    target.draw(-2, -3, {0, 0, 16, 16}, source);
    EXPECT_EQ(target.getPixelS(0, 0), source.getPixelS(2, 3));
}

TEST(Bitmap32, LinesStopBeforeTheirEndPoint) {
    Bitmap32 bitmap(8, 8);
    // Both ends are exclusive: rows 0 to 7 in column 2, then columns 0 to 4 in row 3. The
    // half-alpha colours are stored unblended, and at (2, 3) the later line replaces the earlier
    // one.
    bitmap.verticalLine(2, 0, 8, 0x80808080);
    bitmap.horizontalLine(0, 5, 3, 0x80FF0000);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            Color32 expected = 0;
            if (x == 2) expected = 0x80808080;
            if (y == 3 && x < 5) expected = 0x80FF0000;
            EXPECT_EQ(bitmap.getPixelS(x, y), expected) << x << "," << y;
        }
}

TEST(Bitmap32, WholeChangesNotifyAndPixelWritesDoNot) {
    Bitmap32 bitmap(16, 16);
    Bitmap32 source(16, 16);
    int notified = 0;
    bitmap.setOnChange([&] { ++notified; });
    bitmap.setPixelT(1, 1, White);
    bitmap.verticalLine(0, 0, 16, White);
    EXPECT_EQ(notified, 0);
    bitmap.clear(Black);
    bitmap.fillRect({0, 0, 4, 4}, White);
    bitmap.draw(0, 0, {0, 0, 16, 16}, source);
    // Only clear, fillRect and draw count. Below, a rect and a draw that lie wholly outside the
    // bitmap change nothing and add none.
    EXPECT_EQ(notified, 3);
    bitmap.fillRect({20, 20, 30, 30}, White);
    bitmap.draw(40, 0, {0, 0, 16, 16}, source);
    EXPECT_EQ(notified, 3) << "nothing inside changed";
}

namespace {

// The pixels a sequence of operations must leave, written out eagerly.
struct EagerPixels {
    int width;
    int height;
    // Aggregate init sets width and height first, as they are declared before pixels, so the
    // vector is sized from them.
    std::vector<Color32> pixels = std::vector<Color32>(std::size_t(width * height));
    Color32& at(int x, int y) { return pixels[std::size_t(y * width + x)]; }
    void fill(PixelRect r, Color32 c) {
        // Clips to the bitmap, as fillRect does, so expected fills may run past the edges.
        for (int y = std::max(r.top, 0); y < std::min(r.bottom, height); ++y)
            for (int x = std::max(r.left, 0); x < std::min(r.right, width); ++x) at(x, y) = c;
    }
};

void expectSame(const Bitmap32& bitmap, EagerPixels& expected, const char* step) {
    // An ASSERT here leaves only this helper, and the step names which phase failed.
    for (int y = 0; y < expected.height; ++y)
        for (int x = 0; x < expected.width; ++x)
            ASSERT_EQ(bitmap.getPixelS(x, y), expected.at(x, y)) << step << " " << x << "," << y;
}

}  // namespace

// A clear writes its rows only when they are given out; whatever reads the pixels, and in
// whatever order, sees what an eager clear would have left.
TEST(Bitmap32, AClearReadsAsWrittenThroughEveryAccess) {
    constexpr int W = 48, H = 40;
    Bitmap32 bitmap(W, H);
    EagerPixels expected{W, H};
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) bitmap.scanLine(y)[x] = expected.at(x, y) = Color32(y * W + x);
    Bitmap32 grey(16, 16);
    grey.clear(BackgroundColor);

    // The clear must hide the pattern even where no row has yet been written.
    bitmap.clear(Black);  // the memory still holds the pattern
    expected.fill({0, 0, W, H}, Black);
    expectSame(bitmap, expected, "clear");

    bitmap.fillRect({4, 2, 20, 6}, White);  // part of some rows
    expected.fill({4, 2, 20, 6}, White);
    bitmap.fillRect({0, 8, W, 10}, White);  // whole rows
    expected.fill({0, 8, W, 10}, White);
    // Filling a row whose clear is pending with that same colour must still give the right pixels.
    bitmap.fillRect({0, 12, 9, 14}, Black);  // the colour the rows already wait for
    expectSame(bitmap, expected, "fillRect");

    bitmap.setPixelT(30, 20, White);
    expected.at(30, 20) = White;
    bitmap.horizontalLine(1, 5, 21, White);
    expected.fill({1, 21, 5, 22}, White);
    bitmap.verticalLine(40, 22, 26, White);
    expected.fill({40, 22, 41, 26}, White);
    expectSame(bitmap, expected, "pixels and lines");

    // The draw runs to row 41, and the bitmap's last 2 rows are cut off.
    bitmap.draw(10, 26, {0, 0, 16, 16}, grey);  // from a bitmap whose clear is pending
    expected.fill({10, 26, 26, 40}, BackgroundColor);
    Bitmap32 band(W, 2);
    band.clear(White);
    // This write hands out row 1 of the band while row 0 stays pending, so the draw takes one row
    // of each kind.
    band.setPixelT(3, 1, Black);
    bitmap.draw(0, 30, {0, 0, W, 2}, band);  // whole rows, one of them given out
    expected.fill({0, 30, W, 31}, White);
    expected.fill({0, 31, W, 32}, White);
    expected.at(3, 31) = Black;
    expectSame(bitmap, expected, "draw");

    // overwriteLine gives out row 36 without filling it, so the caller writes all W pixels.
    Color32* line = bitmap.overwriteLine(36);
    std::fill_n(line, W, White);
    expected.fill({0, 36, W, 37}, White);
    expectSame(bitmap, expected, "overwriteLine");

    // Pointers into pixel memory see the same pixels, each row and several at once.
    const Bitmap32& shown = bitmap;
    // scanLines(24, 34) spans rows 24 to 33 as one block, W pixels to a row, crossing rows drawn
    // both ways.
    const Color32* rows = shown.scanLines(24, 34);
    for (int y = 24; y < 34; ++y)
        for (int x = 0; x < W; ++x)
            ASSERT_EQ(rows[(y - 24) * W + x], expected.at(x, y)) << "scanLines " << x << "," << y;
    const Color32* all = shown.bits();
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) ASSERT_EQ(all[y * W + x], expected.at(x, y)) << x << "," << y;
    expectSame(bitmap, expected, "after the memory was given out");
}
