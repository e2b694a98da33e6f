#pragma once

#include <climits>
#include <optional>
#include <span>

#include "glyphs/CellPlacer.h"
#include "glyphs/GlyphTable.h"

namespace velmo::glyphs {

// A glyph as a font positions it: its bitmap, the bitmap's left edge from the pen (the left
// bearing), how many of its rows lie above the baseline, and how far it advances the pen.
struct GlyphImage {
    unsigned code = 0;
    MonoBitmap bitmap;
    int left = 0;
    int top = 0;
    int advance = 0;
    // Known by its metrics alone: too large to reach any useful place in the cell, so never
    // rendered (its bitmap is empty); left out however the font is placed or cut.
    bool tooLarge = false;
    // Rendered again narrower than the font draws it, to fit its cell.
    bool narrowed = false;
    // Rendered again at a smaller size than the font's others, to fit the rows of the cell.
    bool smaller = false;
    // The cell columns its ink may take, as the reader decided it: 8 (the half cell) or 16;
    // 0 decides by the advance, 8 pixels or less taking the half cell.
    int columns = 0;
};

// The rows and columns of a bitmap that hold ink; empty for a blank glyph.
struct Ink {
    int firstRow = INT_MAX, lastRow = INT_MIN, firstColumn = INT_MAX, lastColumn = INT_MIN;
    bool empty() const { return firstRow > lastRow; }
    int columns() const { return empty() ? 0 : lastColumn - firstColumn + 1; }
};
Ink InkOf(const MonoBitmap& bitmap);
// The same of a glyph in its cell.
Ink InkOf(const font::SymbolRecord& record);

struct PlacementOptions {
    std::optional<int> baseline;  // the cell row of the baseline; by default from the font
    int shift = 0;                // rows every glyph moves down (negative: up)
    bool clip = false;
    // A half-width glyph whose ink fits 8 columns but lies partly outside columns 0 to 7 moves
    // by the least that brings it inside; false leaves every glyph where the font draws it.
    bool fit = true;
};

// Puts glyphs into the table's cells on one baseline for the whole font:
// - the baseline lies `ascent` rows below the top of the cell, lowered to the top of the union
//   of the glyphs' own boxes where they reach above the ascent and that union fits 16 rows
//   (many fonts understate their ascent); options.baseline sets it instead;
// - the pen starts at column 0 and each glyph keeps its left bearing; a glyph advancing 8
//   pixels or less must fit columns 0 to 7, the half cell the players show it in;
// - a zero-advance mark whose ink starts left of the pen moves right by the smallest multiple
//   of 8 that brings its ink to column 0 or beyond;
// - with options.fit, any other glyph advancing 8 pixels or less whose ink is 8 columns wide or
//   less but starts left of column 0 or ends right of column 7 (a negative bearing: J, j, the
//   tonos of a Greek capital) moves by the least that brings it inside, and is counted; so
//   does a glyph its reader gave the whole cell (columns 16) whose ink fits 16 columns;
// - a glyph that still does not fit goes through CellPlacer: left out, or cut with clip, and
//   counted; the table then names a baseline that would keep them all, where one exists.
// Glyphs with codes beyond U+FFFF are left out and counted. Sets table.source.baseline to the
// row where the baseline lands, the shift included.
void PlaceGlyphs(std::span<const GlyphImage> glyphs, int ascent, const PlacementOptions& options,
                 GlyphTable& table);

// For the formats whose glyphs sit in the cell as they are (record files, hex, PSF, PNG
// sheets): moves every defined glyph `shift` rows down (negative: up). A glyph whose ink would
// leave the cell goes through CellPlacer: left out, or cut with clip, and counted. A baseline
// the table has moves with its glyphs.
void ShiftGlyphs(GlyphTable& table, int shift, bool clip);

}  // namespace velmo::glyphs
