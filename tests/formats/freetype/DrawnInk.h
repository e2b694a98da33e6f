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

    // The code's advance at `pixels` per em, hinted as drawn, in whole pixels; 0 where it has no
    // glyph.
    int advance(unsigned code, int pixels) const {
        if (!has(code) || FT_Set_Pixel_Sizes(face_, 0, FT_UInt(pixels)) ||
            FT_Load_Char(face_, code, FT_LOAD_TARGET_MONO))
            return 0;
        return int((face_->glyph->advance.x + 32) >> 6);
    }

  private:
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};

// FreeType's drawings of a full-width glyph laid on a baseline of its own (row `baseline` at
// `size` px): at the largest size from `size` down at which it fits the 16 rows, at the largest
// width whose ink fits 16 columns or any narrower one (narrowing takes the one that keeps the
// rows of the full width), on a row near that baseline (it or a row either side at `size`;
// smaller, up to three rows above it, as the centre of the em box rises with the size
// falling); every such drawing at that size. None where no size fits.
inline std::vector<DrawnInk> FullWidthDrawings(const FreeTypeDrawer& freeType, unsigned code,
                                               int size, int baseline) {
    for (int height = size; height > 0; --height) {
        std::vector<DrawnInk> fitting;
        const int highest = height == size ? baseline - 1 : baseline - 3;
        for (int row = highest; row <= baseline + 1; ++row) {
            DrawnInk drawn = freeType.draw(code, height, height, row);
            int width = height;
            while (drawn.width() > 16 && --width > 0)
                drawn = freeType.draw(code, width, height, row);
            if (drawn.rows.empty() || !drawn.fitsRows()) continue;
            fitting.push_back(drawn);
            // The narrower widths at which its ink fits the rows too.
            while (--width > 0)
                if (DrawnInk narrower = freeType.draw(code, width, height, row);
                    !narrower.rows.empty() && narrower.fitsRows())
                    fitting.push_back(std::move(narrower));
        }
        if (!fitting.empty()) return fitting;
    }
    return {};
}

}  // namespace velmo::testing
