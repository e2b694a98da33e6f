#pragma once

#include <array>
#include <cstdint>

namespace velmo::font {

// 0xAARRGGBB: the same word layout as QImage::Format_ARGB32.
using Color32 = std::uint32_t;

constexpr Color32 Black = 0xFF000000;
constexpr Color32 White = 0xFFFFFFFF;

// Indexed by a glyph bit: 0 is a clear pixel, 1 a set one.
constexpr std::array<Color32, 2> BitColors = {Black, White};

// A cell that holds no glyph.
constexpr Color32 BackgroundColor = 0xFF666666;

constexpr std::uint32_t alphaOf(Color32 c) {
    return c >> 24;
}

}  // namespace velmo::font
