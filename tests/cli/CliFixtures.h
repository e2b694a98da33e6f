#pragma once

// Fonts and text helpers that the command tests share.

#include <string>
#include <vector>

namespace velmo::testing {

inline std::string firstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

// A glyph of 'A' drawn in ASCII art, stored as record 65 of a 100-record font.
inline const std::vector<std::string> LetterA = {
    "................", "................", ".......##.......", "......#..#......",
    ".....#....#.....", ".....#....#.....", "....#......#....", "....#......#....",
    "....########....", "....#......#....", "...#........#...", "...#........#...",
    "...#........#...", "................", "................", "###############.",
};

inline std::vector<unsigned char> fontWithLetterA() {
    std::vector<unsigned char> bytes(100 * 32);
    for (int row = 0; row < 16; ++row)
        for (int column = 0; column < 16; ++column)
            if (LetterA[std::size_t(row)][std::size_t(column)] == '#')
                bytes[65 * 32 + std::size_t(2 * column + row / 8)] |=
                    static_cast<unsigned char>(1u << (row % 8));
    bytes[7 * 32] = 0x01;  // code 7: one pixel, top left
    return bytes;
}

inline std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    return text;
}

}  // namespace velmo::testing
