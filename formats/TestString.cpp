/*
 * Renders a UTF-16 string as a grey image of 16-by-16 glyph cells, and turns UTF-8 text into the
 * UTF-16 units it takes. RenderTestString lays each unit's cell on a strip at one pixel per cell
 * pixel, stepping advance pixels per unit, then enlarges the strip by scale. Utf16Of gives code
 * points above U+FFFF as two surrogate units, and each unit is looked up in the table on its own.
 */
#include "TestString.h"

#include <algorithm>

namespace velmo::formats {

GrayImage RenderTestString(const GlyphTable& table, const std::u16string& units, int advance,
                           int scale) {
    const int cells = int(units.size());
    // The last cell starts at advance*(cells-1) and is 16 wide: 3 units at advance 8 give 8*2+16 =
    // 32 columns. An empty string still gives one blank cell.
    const int width = cells == 0 ? 16 : advance * (cells - 1) + 16;
    std::vector<std::uint8_t> strip(std::size_t(width) * 16, 0);
    for (int i = 0; i < cells; ++i) {
        const unsigned code = units[std::size_t(i)];
        for (int row = 0; row < 16; ++row)
            for (int column = 0; column < 16; ++column) {
                // A code at or past the table's size is drawn all MissingGrey. With advance under
                // 16, a later cell writes every one of its 16 columns, blank pixels included, over
                // the earlier cell's overlap.
                std::uint8_t value = MissingGrey;
                if (code < table.size())
                    value = pixelOf(table.records[code], column, row) ? 255 : 0;
                strip[std::size_t(row) * std::size_t(width) + std::size_t(advance * i + column)] =
                    value;
            }
    }
    GrayImage image{width * scale, 16 * scale, {}};
    image.pixels.resize(std::size_t(image.width) * std::size_t(image.height));
    // Nearest-neighbour enlargement: each output pixel copies strip pixel (x/scale, y/scale), so
    // at scale 3 output columns 0 to 2 all read column 0.
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            image.pixels[std::size_t(y) * std::size_t(image.width) + std::size_t(x)] =
                strip[std::size_t(y / scale) * std::size_t(width) + std::size_t(x / scale)];
    return image;
}

std::u16string Utf16Of(const std::string& utf8) {
    std::u16string units;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        // A continuation byte (10xxxxxx) or a byte from 0xF8 up as a lead gives length 0, which
        // throws.
        const int length = lead < 0x80             ? 1
                           : (lead & 0xE0) == 0xC0 ? 2
                           : (lead & 0xF0) == 0xE0 ? 3
                           : (lead & 0xF8) == 0xF0 ? 4
                                                   : 0;
        if (length == 0 || i + std::size_t(length) > utf8.size())
            throw FormatError("the text is not valid UTF-8");
        // 0x7F >> length keeps the lead's payload bits: 0x1F for a 2-byte lead, 0x0F for 3 and
        // 0x07 for 4.
        unsigned point = length == 1 ? lead : lead & (0x7Fu >> length);
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + std::size_t(k)]);
            if ((next & 0xC0) != 0x80) throw FormatError("the text is not valid UTF-8");
            point = (point << 6) | (next & 0x3F);
        }
        i += std::size_t(length);
        // A surrogate pair: U+1F600 less 0x10000 is 0xF600, giving 0xD800+0x3D = 0xD83D and
        // 0xDC00+0x200 = 0xDE00.
        if (point > 0xFFFF) {
            point -= 0x10000;
            units += char16_t(0xD800 + (point >> 10));
            units += char16_t(0xDC00 + (point & 0x3FF));
        } else {
            units += char16_t(point);
        }
    }
    return units;
}

}  // namespace velmo::formats
