// How many columns a code takes as text, as glibc's wcwidth() in C.UTF-8 says: what decides a
// glyph of an outline font between the half cell and the whole one.

#include <gtest/gtest.h>

#include <thread>

#include "charsets/TextWidth.h"

using namespace velmo::charsets;

TEST(TextWidth, HalfWholeNoneAndNotPrintable) {
    const struct {
        unsigned code;
        int width;
    } cases[] = {
        {'A', 1},    {0xE9, 1},   {0x416, 1},  {0x3A9, 1},   {0x4E00, 2},
        {0x9F8D, 2}, {0x3042, 2}, {0x30D5, 2}, {0xAC00, 2},  {0xFF21, 2},
        {0x301, 0},  {0x200B, 0}, {0x7, -1},   {0xD800, -1}, {0x10000, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(TextWidthOf(c.code), c.width) << std::hex << c.code;
    // The table serves any thread, whatever its locale.
    int fromAThread = 0;
    std::thread([&] { fromAThread = TextWidthOf(0x4E00); }).join();
    EXPECT_EQ(fromAThread, 2);
}
