#pragma once

// Glyphs and a small BDF font that the format suites share.

#include <string>
#include <vector>

#include "font/SymbolRecord.h"

namespace velmo::testing {

// A glyph drawn in ASCII art, '#' for a set pixel; rows missing at the bottom are clear.
inline font::SymbolRecord glyph(const std::vector<std::string>& art) {
    font::SymbolRecord record;
    for (std::size_t row = 0; row < art.size(); ++row)
        for (std::size_t column = 0; column < art[row].size(); ++column)
            if (art[row][column] == '#') record.setPixel(int(column), int(row));
    return record;
}

inline const std::vector<std::string> Narrow = {
    "", "", "...##...", "..#..#..", ".#....#.", ".#....#.", ".######.", ".#....#.", ".#....#.",
};
inline const std::vector<std::string> Wide = {
    "#..............#",
    ".#............#.",
    "..############..",
};

// A two-glyph BDF: a 5 x 7 'A' one pixel in from the left, sitting on the baseline, and a
// 3 x 3 glyph hanging two rows below it.
inline const char* const SmallBdf =
    "STARTFONT 2.1\n"
    "FONT -test-small\n"
    "SIZE 16 75 75\n"
    "FONTBOUNDINGBOX 8 16 0 -2\n"
    "STARTPROPERTIES 2\n"
    "FONT_ASCENT 14\n"
    "FONT_DESCENT 2\n"
    "ENDPROPERTIES\n"
    "CHARS 2\n"
    "STARTCHAR A\nENCODING 65\nSWIDTH 500 0\nDWIDTH 8 0\nBBX 5 7 1 0\nBITMAP\n"
    "20\n50\n88\n88\nF8\n88\n88\nENDCHAR\n"
    "STARTCHAR low\nENCODING 95\nSWIDTH 500 0\nDWIDTH 8 0\nBBX 3 3 0 -2\nBITMAP\n"
    "E0\nA0\nE0\nENDCHAR\n"
    "ENDFONT\n";

}  // namespace velmo::testing
