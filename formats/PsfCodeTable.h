#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "glyphs/CellPlacer.h"

namespace velmo::formats {

// What PSF1 and PSF2 share once their Unicode tables are read (each spells its entries its own
// way): the glyph of each code, the last entry naming a code winning, or NoGlyph.
constexpr std::uint32_t NoGlyph = ~std::uint32_t(0);

// Places the glyph of every code that has one, in the order of the codes, each glyph fitted once
// however many codes share it.
void PlaceByCode(glyphs::CellPlacer& placer, std::span<const std::uint32_t> glyphOfCode,
                 const std::function<glyphs::MonoBitmap(std::uint32_t glyph)>& bitmapOf);

}  // namespace velmo::formats
