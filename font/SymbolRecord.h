#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace velmo::font {

// The UTF-16 code unit of a character, the index of its record and the position of its cell.
using SymbolCode = std::uint16_t;

constexpr std::size_t RecordSize = 32;

// The most records a font can hold: one for every 16-bit code.
constexpr int MaxSymbolCount = 65536;

// One 16 x 16 glyph, column by column: byte 2k holds rows 0..7 of column k, byte 2k + 1 rows
// 8..15, the least significant bit being the upper row. A 1 bit is a set (white) pixel.
struct SymbolRecord {
    std::array<std::uint8_t, RecordSize> bytes{};

    friend bool operator==(const SymbolRecord&, const SymbolRecord&) = default;
};

static_assert(sizeof(SymbolRecord) == RecordSize);

}  // namespace velmo::font
