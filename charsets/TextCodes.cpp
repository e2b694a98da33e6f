/*
 * Reads and writes UTF-8 one code point at a time. NextCodePoint takes the payload bits and the
 * length from the lead byte, adds six bits for each continuation byte, and refuses overlong,
 * surrogate and past-U+10FFFF results; AppendUtf8 writes a point in its shortest form.
 */
#include "charsets/TextCodes.h"

namespace velmo::charsets {

std::optional<char32_t> NextCodePoint(std::string_view text, std::size_t& at) {
    if (at >= text.size()) return std::nullopt;
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length;
    char32_t point;
    if (lead < 0x80)
        length = 1, point = lead;
    else if ((lead & 0xE0) == 0xC0)
        length = 2, point = lead & 0x1F;
    else if ((lead & 0xF0) == 0xE0)
        length = 3, point = lead & 0x0F;
    else if ((lead & 0xF8) == 0xF0)
        length = 4, point = lead & 0x07;
    else
        return std::nullopt;
    // A sequence cut off by the end of the text is refused before any continuation byte is read,
    // so no read goes past text.size().
    if (at + length > text.size()) return std::nullopt;
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        point = (point << 6) | (next & 0x3F);
    }
    // The least point each length may carry: E2 82 AC gives 0x20AC, at least 0x800, so it passes,
    // while C0 80 gives 0, below 0x80, and is refused as overlong.
    static constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (point < smallest[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
        return std::nullopt;
    // at moves only on success, so a caller that meets a malformed lead must step past it itself.
    at += length;
    return point;
}

void AppendUtf8(std::string& out, char32_t point) {
    if (point < 0x80) {
        out += char(point);
    } else if (point < 0x800) {
        out += char(0xC0 | (point >> 6));
        out += char(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        out += char(0xE0 | (point >> 12));
        out += char(0x80 | ((point >> 6) & 0x3F));
        out += char(0x80 | (point & 0x3F));
    } else {
        out += char(0xF0 | (point >> 18));
        out += char(0x80 | ((point >> 12) & 0x3F));
        out += char(0x80 | ((point >> 6) & 0x3F));
        out += char(0x80 | (point & 0x3F));
    }
}

}  // namespace velmo::charsets
