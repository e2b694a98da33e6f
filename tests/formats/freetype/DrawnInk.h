#pragma once

// FreeType itself drawing a glyph, monochrome and hinted as the reader renders by default, for
// the tests to hold the reader's cells against: a glyph's ink, cut to the rows and columns that
// hold it, and where it lands on a baseline.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "font/SymbolRecord.h"

namespace velmo::testing {

// " U+0041 U+0042": the first eight codes of a list, for a failure to name.
inline std::string FirstCodes(const std::vector<unsigned>& list) {
    std::string text;
    for (std::size_t i = 0; i < list.size() && i < 8; ++i) {
        char code[16];
        std::snprintf(code, sizeof code, " U+%04X", list[i]);
        text += code;
    }
    return text;
}

// Ink as art ('#' inked, '.' not), from its first inked row and column to its last, and the
// cell row of its first row.
struct DrawnInk {
    std::vector<std::string> rows;
    int top = 0;

    int width() const { return rows.empty() ? 0 : int(rows.front().size()); }
    bool fitsRows() const { return top >= 0 && top + int(rows.size()) <= 16; }
};

// The ink of art whose first row is cell row firstRow.
inline DrawnInk InkOfArt(const std::vector<std::string>& art, int firstRow) {
    std::size_t first = std::string::npos, last = 0;
    for (const std::string& row : art)
        if (row.find('#') != std::string::npos) {
            first = std::min(first, row.find('#'));
            last = std::max(last, row.rfind('#'));
        }
    DrawnInk ink;
    for (std::size_t r = 0; r < art.size(); ++r) {
        if (art[r].find('#') == std::string::npos && ink.rows.empty()) continue;
        if (ink.rows.empty()) ink.top = firstRow + int(r);
        ink.rows.push_back(art[r].substr(first, last - first + 1));
    }
    while (!ink.rows.empty() && ink.rows.back().find('#') == std::string::npos) ink.rows.pop_back();
    return ink;
}

// The ink of a cell.
inline DrawnInk InkOfCell(const font::SymbolRecord& record) {
    std::vector<std::string> art(16, std::string(16, '.'));
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c)
            if (record.pixel(c, r)) art[std::size_t(r)][std::size_t(c)] = '#';
    return InkOfArt(art, 0);
}

// The rightmost inked column of a cell; -1 for a blank one.
inline int LastInkedColumn(const font::SymbolRecord& record) {
    int last = -1;
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c)
            if (record.pixel(c, r)) last = std::max(last, c);
    return last;
}

// One face of a font file, drawing its glyphs at any width and height in pixels.
class FreeTypeDrawer {
  public:
    explicit FreeTypeDrawer(const std::string& path, long index = 0) {
        if (FT_Init_FreeType(&library_) || FT_New_Face(library_, path.c_str(), index, &face_))
            face_ = nullptr;
    }
    ~FreeTypeDrawer() {
        if (face_) FT_Done_Face(face_);
        if (library_) FT_Done_FreeType(library_);
    }
    FreeTypeDrawer(const FreeTypeDrawer&) = delete;
    FreeTypeDrawer& operator=(const FreeTypeDrawer&) = delete;

    explicit operator bool() const { return face_ != nullptr; }
    bool has(unsigned code) const { return face_ && FT_Get_Char_Index(face_, code) != 0; }

    // The code's glyph at width x height pixels per em, its ink placed on a baseline at cell
    // row `baseline` (its top row is baseline - bitmap_top); no rows where it has no ink.
    DrawnInk draw(unsigned code, int width, int height, int baseline) const {
        DrawnInk ink;
        if (!face_ || FT_Set_Pixel_Sizes(face_, FT_UInt(width), FT_UInt(height)) ||
            FT_Load_Char(face_, code, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO))
            return ink;
        const FT_Bitmap& bitmap = face_->glyph->bitmap;
        std::vector<std::string> art(bitmap.rows, std::string(bitmap.width, '.'));
        for (unsigned r = 0; r < bitmap.rows; ++r)
            for (unsigned c = 0; c < bitmap.width; ++c)
                if ((bitmap.buffer[r * unsigned(bitmap.pitch) + c / 8] >> (7 - c % 8)) & 1)
                    art[r][c] = '#';
        return InkOfArt(art, baseline - face_->glyph->bitmap_top);
    }

  private:
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};

}  // namespace velmo::testing
