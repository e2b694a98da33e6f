/*
 * Sizes and draws the preview strip of a test string, and converts UTF-8 into the UTF-16 units it
 * draws. TestStringSize works in 64 bits so that CheckTestStringSize can reject a picture too wide
 * before RenderTestString allocates anything. RenderTestString then recomputes the same width in
 * int.
 */
#include "render/TestString.h"

#include <algorithm>

#include "charsets/TextCodes.h"

namespace velmo::render {

PictureSize TestStringSize(std::size_t units, int advance, int scale) {
    const auto cells = std::int64_t(units);
    // The last cell starts at advance*(cells-1) and is 16 wide, and an empty string still gets one
    // 16-pixel cell. With 3 units, advance 8 and scale 4, the width is 8*2+16=32, so the picture
    // is 128 x 64.
    const std::int64_t width = cells == 0 ? 16 : advance * (cells - 1) + 16;
    return {width * scale, 16 * std::int64_t(scale)};
}

void CheckTestStringSize(std::size_t units, int advance, int scale) {
    const PictureSize size = TestStringSize(units, advance, scale);
    if (size.width > MaxPictureWidth)
        throw glyphs::FormatError("the picture would be " + std::to_string(size.width) + " x " +
                                  std::to_string(size.height) + " pixels, wider than " +
                                  std::to_string(MaxPictureWidth) +
                                  " pixels, the most the PNG library writes");
}

GrayImage RenderTestString(const glyphs::GlyphTable& table, const std::u16string& units,
                           int advance, int scale) {
    CheckTestStringSize(units.size(), advance, scale);
    const int cells = int(units.size());
    const int width = cells == 0 ? 16 : advance * (cells - 1) + 16;
    std::vector<std::uint8_t> strip(std::size_t(width) * 16, 0);
    for (int i = 0; i < cells; ++i) {
        const unsigned code = units[std::size_t(i)];
        for (int row = 0; row < 16; ++row)
            for (int column = 0; column < 16; ++column) {
                // A code at or beyond table.size() fills its whole cell with MissingGrey. Cells
                // are written in order, so a later cell overwrites the columns it shares with an
                // earlier one.
                std::uint8_t value = MissingGrey;
                if (code < table.size()) value = table.record(code).pixel(column, row) ? 255 : 0;
                strip[std::size_t(row) * std::size_t(width) + std::size_t(advance * i + column)] =
                    value;
            }
    }
    GrayImage image{width * scale, 16 * scale, {}};
    image.pixels.resize(std::size_t(image.width) * std::size_t(image.height));
    // Nearest-neighbour scaling: each output pixel reads the strip at (x/scale, y/scale), so at
    // scale 3 the x values 0 to 2 all read column 0.
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            image.pixels[std::size_t(y) * std::size_t(image.width) + std::size_t(x)] =
                strip[std::size_t(y / scale) * std::size_t(width) + std::size_t(x / scale)];
    return image;
}

std::u16string Utf16Of(const std::string& utf8) {
    std::u16string units;
    for (std::size_t at = 0; at < utf8.size();) {
        // The loop has no step of its own and depends on NextCodePoint moving at.
        const auto point = charsets::NextCodePoint(utf8, at);
        if (!point) throw glyphs::FormatError("the text is not valid UTF-8");
        // Points above font::LastCode become surrogate pairs. For U+1F600, the value above 0x10000
        // is 0xF600, giving 0xD83D and then 0xDE00.
        if (*point > font::LastCode) {
            const char32_t above = *point - 0x10000;
            units += char16_t(0xD800 + (above >> 10));
            units += char16_t(0xDC00 + (above & 0x3FF));
        } else {
            units += char16_t(*point);
        }
    }
    return units;
}

}  // namespace velmo::render
