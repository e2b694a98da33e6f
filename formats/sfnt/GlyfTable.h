#pragma once

#include <cstdint>
#include <vector>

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

// Encodes each glyph's contours as a simple glyph (on-curve points, no instructions), the index
// being the glyph id. A glyph without contours takes no bytes (two equal loca offsets). Each
// glyph is padded to an even length, and loca is short while glyf stays below 128 KiB.
// Coordinates must fit in 16 bits, and no contour may be empty (TraceInk makes none).
GlyfTables BuildGlyf(const std::vector<std::vector<Contour>>& glyphs);

}  // namespace velmo::formats::sfnt
