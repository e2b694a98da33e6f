#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "formats/sfnt/BigEndian.h"
#include "formats/sfnt/PixelOutline.h"

namespace velmo::formats::sfnt {

// The glyf and loca tables of a font, and what head, maxp and hmtx need to know of them.
struct GlyfTables {
    std::vector<std::uint8_t> glyf;
    // glyphs + 1 offsets: 16-bit halves of the offsets (head.indexToLocFormat 0) unless
    // longOffsets, then 32-bit offsets (indexToLocFormat 1).
    std::vector<std::uint8_t> loca;
    bool longOffsets = false;
    std::uint16_t maxPoints = 0;    // maxp.maxPoints: the most points of one glyph
    std::uint16_t maxContours = 0;  // maxp.maxContours

    // A glyph's bounding box in font units; all zero for a glyph without contours.
    struct Box {
        std::int16_t xMin, yMin, xMax, yMax;
    };
    std::vector<Box> boxes;  // one per glyph, by glyph id
    Box fontBox{};           // the union of the boxes of the glyphs with contours (head's box)
};

// The bytes of a whole font's glyf, or of a large part of it, in fresh pages.
using GlyfBytes = TableBytes;

// The glyf bytes of glyphs encoded one after another, and what the tables need to know of
// them. Runs encoded apart, each on a thread of its own, join in the font's order, a piece of
// one run after a piece of another, into the tables BuildGlyf would have written.
class GlyfRun {
  public:
    // Room for this many glyphs and bytes, taken only as they are written.
    void reserve(std::size_t glyphs, std::size_t bytes);
    // Encodes the next glyph, whose contours end (one past each one's last point) at `ends`.
    void add(std::span<const OutlinePoint> points, std::span<const std::uint16_t> ends);
    void add(const TracedInk& traced) {
        add({traced.points.data(), std::size_t(traced.pointCount)},
            {traced.ends.data(), std::size_t(traced.contourCount)});
    }
    // Encodes the next glyph as the contours TraceInk traces of its cell, in the same pass.
    void addTraced(const font::RowMask (&rows)[font::CellSize], int columns, int baselineRow,
                   int unitsPerPixel);
    std::size_t glyphs() const { return ends_.size(); }

  private:
    friend struct GlyfJoin;
    // Writes the glyph whose flags and coordinates' bytes are in flags_, xs_ and ys_.
    void finish(std::span<const std::uint16_t> ends, std::size_t points, const GlyfTables::Box& box,
                std::size_t xBytes, std::size_t yBytes);
    std::uint8_t* room(std::size_t bytes);
    std::size_t startOf(std::size_t glyph) const { return glyph ? ends_[glyph - 1] : 0; }

    GlyfBytes bytes_;  // written up to used_; what lies beyond is zero
    std::size_t used_ = 0;
    std::vector<std::size_t> ends_;  // where each glyph's bytes end
    std::vector<GlyfTables::Box> boxes_;
    GlyfTables::Box box_{};  // the union of the boxes of the glyphs with contours
    bool anyBox_ = false;
    std::uint16_t maxPoints_ = 0, maxContours_ = 0;
    // The glyph being encoded: a flag for each point, its coordinates' bytes, its contours' ends.
    std::vector<std::uint8_t> flags_, xs_, ys_;
    std::vector<std::uint16_t> contourEnds_;
    // A move of -16 to 16 cells as a coordinate's bytes and x flags, at cellDeltaUnits_ a cell.
    struct CellDelta {
        std::uint8_t bytes[2];  // written whatever the count
        std::uint8_t count;
        std::uint8_t flag;
    };
    std::array<CellDelta, 2 * font::CellSize + 1> cellDeltas_{};
    int cellDeltaUnits_ = 0;
};

// Glyphs `from` to `to` (not included) of a run; the pieces joined make whole runs.
struct GlyfPiece {
    GlyfRun* run;
    std::size_t from, to;
};

// Where the pieces' glyf bytes go once joined: piece i's from offsets[i], `bytes` in all.
struct GlyfLayout {
    std::vector<std::size_t> offsets;
    std::size_t bytes = 0;
};

// The tables of the pieces' glyphs, one piece after another, but glyf's bytes (the tables' own
// left empty): CopyPiece puts each piece's where `layout` says, so that the pieces of a font of
// thousands of glyphs are copied on several threads, each into pages it touches first.
GlyfTables JoinGlyf(std::span<const GlyfPiece> pieces, GlyfLayout& layout);
// The piece's bytes to `to`, the start of the joined glyf and the piece's offset.
void CopyPiece(const GlyfPiece& piece, std::uint8_t* to);
// The tables of the runs' glyphs, one whole run after another.
GlyfTables JoinGlyf(std::vector<GlyfRun>& runs);

// Encodes each glyph's contours as a simple glyph (on-curve points, no instructions), the index
// being the glyph id. A glyph without contours takes no bytes (two equal loca offsets). Each
// glyph is padded to an even length, and loca is short while glyf stays below 128 KiB.
// Coordinates must fit in 16 bits, and no contour may be empty (TraceInk makes none).
GlyfTables BuildGlyf(const std::vector<std::vector<Contour>>& glyphs);

}  // namespace velmo::formats::sfnt
