#include <gtest/gtest.h>

#include "font/Bitmap32.h"

using namespace velmo::font;

TEST(Bitmap32, ANewSizeHoldsTransparentBlack) {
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
    EXPECT_EQ(notified, 3);
    bitmap.fillRect({20, 20, 30, 30}, White);
    bitmap.draw(40, 0, {0, 0, 16, 16}, source);
    EXPECT_EQ(notified, 3) << "nothing inside changed";
}
