#pragma once

// GNU Unifont's unifont.hex, an independent 16 x 16 font for the whole 16-bit range, read
// straight from its text form into our record bytes: an oracle for the codec.

#include <array>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace velmo::testing {

constexpr const char* UnifontHexPath = "/usr/share/unifont/unifont.hex";

// Rows of 16 bits, the leftmost pixel in the most significant bit; 8-wide glyphs fill the left
// half.
using UnifontGlyph = std::array<std::uint16_t, 16>;

inline std::map<unsigned, UnifontGlyph> readUnifontHex(const std::string& path = UnifontHexPath) {
    std::map<unsigned, UnifontGlyph> glyphs;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        const auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        const unsigned code = unsigned(std::stoul(line.substr(0, colon), nullptr, 16));
        if (code > 0xFFFF) continue;
        const std::string digits = line.substr(colon + 1);
        const std::size_t perRow = digits.size() / 16;  // 2 or 4 hex digits
        if (perRow != 2 && perRow != 4) continue;
        UnifontGlyph glyph{};
        for (int row = 0; row < 16; ++row) {
            const unsigned bits =
                unsigned(std::stoul(digits.substr(row * perRow, perRow), nullptr, 16));
            glyph[std::size_t(row)] = std::uint16_t(perRow == 2 ? bits << 8 : bits);
        }
        glyphs[code] = glyph;
    }
    return glyphs;
}

inline bool unifontPixel(const UnifontGlyph& glyph, int column, int row) {
    return (glyph[std::size_t(row)] >> (15 - column)) & 1;
}

// A full 65536-record font: codes Unifont lacks get an empty glyph.
inline std::vector<unsigned char> unifontRecordFile(
    const std::map<unsigned, UnifontGlyph>& glyphs) {
    std::vector<unsigned char> bytes(65536 * 32);
    for (const auto& [code, glyph] : glyphs)
        for (int column = 0; column < 16; ++column)
            for (int row = 0; row < 16; ++row)
                if (unifontPixel(glyph, column, row))
                    bytes[code * 32 + std::size_t(2 * column + row / 8)] |=
                        static_cast<unsigned char>(1u << (row % 8));
    return bytes;
}

}  // namespace velmo::testing
