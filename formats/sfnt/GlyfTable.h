#pragma once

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

// The glyf bytes of a run of consecutive glyphs, encoded one at a time, and what the tables need
// to know of them: runs encoded apart, each on a thread of its own, join in order into the
// font's tables as BuildGlyf would have written them.
// The bytes of a whole font's glyf, or of a large part of it, in fresh pages.
using GlyfBytes = TableBytes;

class GlyfRun {
  public:
    void reserve(std::size_t glyphs, std::size_t bytes);
    // Encodes the next glyph, whose contours end (one past each one's last point) at `ends`.
    void add(std::span<const OutlinePoint> points, std::span<const std::uint16_t> ends);
    void add(const TracedInk& traced) {
        add({traced.points.data(), std::size_t(traced.pointCount)},
            {traced.ends.data(), std::size_t(traced.contourCount)});
    }

  private:
    template <class Bytes>
    friend GlyfTables JoinGlyfInto(std::vector<GlyfRun>& runs, Bytes& glyf);
    GlyfBytes bytes_;
    std::vector<std::size_t> ends_;  // where each glyph's bytes end
    std::vector<GlyfTables::Box> boxes_;
    GlyfTables::Box box_{};  // the union of the boxes of the glyphs with contours
    bool anyBox_ = false;
    std::uint16_t maxPoints_ = 0, maxContours_ = 0;
    std::vector<std::uint8_t> flags_;  // the flags of the glyph being encoded
};

// The tables of the runs' glyphs, one run after another; the runs are emptied.
GlyfTables JoinGlyf(std::vector<GlyfRun>& runs);
// The same with glyf's bytes in `glyf` (the tables' own left empty), so that a font of
// thousands of glyphs fills fresh pages.
GlyfTables JoinGlyf(std::vector<GlyfRun>& runs, GlyfBytes& glyf);

// Encodes each glyph's contours as a simple glyph (on-curve points, no instructions), the index
// being the glyph id. A glyph without contours takes no bytes (two equal loca offsets). Each
// glyph is padded to an even length, and loca is short while glyf stays below 128 KiB.
// Coordinates must fit in 16 bits, and no contour may be empty (TraceInk makes none).
GlyfTables BuildGlyf(const std::vector<std::vector<Contour>>& glyphs);

}  // namespace velmo::formats::sfnt
