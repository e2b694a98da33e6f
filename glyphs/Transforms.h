#pragma once

// The transforms that make a variant of a font without redrawing it: bold, italic, stretched,
// mirrored, flipped, inverted and outlined glyphs. Each works on one glyph inside its own cell,
// 8 or 16 columns by 16 rows, since a record holds nothing beyond it.

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "font/AtlasGeometry.h"
#include "font/SymbolRecord.h"
#include "glyphs/GlyphTable.h"

namespace velmo::glyphs {

// --italic moves a row one column for every `pitch` rows it lies from the baseline.
constexpr int DefaultItalicPitch = 4;
constexpr int LeastItalicPitch = 2;
constexpr int MostItalicPitch = 8;
// The gentlest shear tried for a glyph too wide for its cell at the pitch asked.
constexpr int GentlestItalicPitch = 16;
// --stretch makes each pixel 1 or 2 pixels wide and high.
constexpr int MostStretch = 2;

// A glyph as the transforms work on it: its rows, and how many columns its cell has (the half
// cell's 8, or 16). Ink outside those columns never arises: each transform keeps to them.
struct CellRows {
    std::array<font::RowMask, font::CellSize> rows{};
    int columns = font::HalfCell;
};

// The glyph's rows in the cell its width gives it: the whole cell for a full-width glyph, and
// where the source says nothing (a record file), the half cell unless its ink lies right of
// column 7.
CellRows CellRowsOf(const font::SymbolRecord& glyph, GlyphTable::Width width);

// The glyph ORed with itself moved a column right, or, where its ink reaches the cell's last
// column, a column left.
void Embolden(CellRows& glyph);

// What a shear did to a glyph.
struct Shear {
    int pitch = DefaultItalicPitch;  // the pitch it was sheared at
    bool sheared = true;             // false: no row of its ink moved
};
// Row k above the baseline (the row just above it k = 1) moves floor(k / pitch) columns right,
// the row -k below it (the first below k = 1) floor(k / pitch) left, and the glyph then moves by
// the least that brings its ink inside the cell. A glyph whose sheared ink is wider than the
// cell is sheared at the smallest gentler pitch that fits, up to GentlestItalicPitch; one that
// fits at none stays as it was. `baseline` is the cell row under the baseline's line, 0 to 32.
Shear Italicize(CellRows& glyph, int baseline, int pitch);

// Each pixel made width x height pixels (each 1 or 2), from the cell's top-left corner; a glyph
// stretched 2 wide takes the whole cell. False, the glyph unchanged, where its stretched ink
// would leave the cell.
bool Stretch(CellRows& glyph, int width, int height);

// Left to right within the glyph's cell.
void Mirror(CellRows& glyph);
// Top to bottom about the middle of the 16 rows.
void Flip(CellRows& glyph);
// Ink and paper exchanged over the glyph's cell.
void Invert(CellRows& glyph);
// The ink grown a pixel left, right, up and down within the cell, less the ink itself. False
// where the ink touches the cell's edge, so that the outline is open there.
bool Outline(CellRows& glyph);

enum class TransformKind : std::uint8_t { Bold, Italic, Stretch, Mirror, Flip, Invert, Outline };

// One transform as the command line asks for it.
struct Transform {
    TransformKind kind = TransformKind::Bold;
    int pitch = DefaultItalicPitch;  // of Italic
    int width = 1, height = 1;       // of Stretch
    friend bool operator==(const Transform&, const Transform&) = default;
};

// As the command line and the messages name it: "--bold", "--italic at pitch 4",
// "--stretch 1x2".
std::string NameOf(const Transform& transform);

// Applies the transforms, in their order, to every glyph the table defines, each in the cell its
// width gives it (CellRowsOf). A glyph stretched 2 wide becomes full-width; one whose stretched
// ink leaves the cell is left out. The table's baseline, where it has one, is scaled with the
// rows; the shear stands on it, else on the row under most capital letters (BaselineFromInk),
// else on the cell's bottom edge. The report says each transform applied and counts, with
// their codes, the glyphs it could not keep whole.
void TransformGlyphs(GlyphTable& table, std::span<const Transform> transforms);

// "--italic at pitch 4 (3 sheared less, 1 unsheared) and --bold": the transforms of a report in
// their order, each with the glyphs it could not keep whole; "" for none.
std::string TransformsText(const ReadReport& report);

}  // namespace velmo::glyphs
