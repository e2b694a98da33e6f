#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "VectorPaths.h"

#if VELMO_USE_SSE2
#include <emmintrin.h>
#endif

namespace velmo::font {

// The UTF-16 code unit of a character, the index of its record and the position of its cell.
using SymbolCode = std::uint16_t;

constexpr std::size_t RecordSize = 32;

// The most records a font can hold: one for every 16-bit code, U+0000 to LastCode (U+FFFF).
constexpr int MaxSymbolCount = 65536;
constexpr unsigned LastCode = MaxSymbolCount - 1;

// The 16 pixels of one glyph row: column k is bit 15 - k, the leftmost pixel the most
// significant bit. Font files keep their rows in this order (a hex, BDF or PSF row read as a
// number is this mask), and a mask written in hex reads as the row's picture.
using RowMask = std::uint16_t;

constexpr RowMask ColumnBit(int column) {
    return RowMask(0x8000u >> column);
}

// One 16 x 16 glyph, column by column: byte 2k holds rows 0..7 of column k, byte 2k + 1 rows
// 8..15, the least significant bit being the upper row. A 1 bit is a set (white) pixel.
// Columns and rows run 0..15.
struct SymbolRecord {
    std::array<std::uint8_t, RecordSize> bytes{};

    // The byte that holds a pixel, and the pixel's bit in it: the layout, written once.
    static constexpr std::size_t byteOf(int column, int row) {
        return std::size_t(2 * column + row / 8);
    }
    static constexpr std::uint8_t bitOf(int row) { return std::uint8_t(1u << (row % 8)); }

    constexpr bool pixel(int column, int row) const {
        return (bytes[byteOf(column, row)] & bitOf(row)) != 0;
    }

    constexpr void setPixel(int column, int row, bool set = true) {
        std::uint8_t& byte = bytes[byteOf(column, row)];
        byte = set ? std::uint8_t(byte | bitOf(row)) : std::uint8_t(byte & ~bitOf(row));
    }

    constexpr RowMask row(int row) const {
        unsigned mask = 0;
        for (int column = 0; column < 16; ++column)
            if (pixel(column, row)) mask |= ColumnBit(column);
        return RowMask(mask);
    }

    constexpr void setRow(int row, RowMask mask) {
        for (int column = 0; column < 16; ++column) setPixel(column, row, mask & ColumnBit(column));
    }

    friend bool operator==(const SymbolRecord&, const SymbolRecord&) = default;
};

static_assert(sizeof(SymbolRecord) == RecordSize);

// The bulk transposes between a record, which keeps a glyph by columns, and its 16 row masks,
// for the paths that convert whole fonts. With SSE2 both rest on one step: movemask gathers the
// top bit of each of 16 bytes, so applied to 16 bytes that each hold 8 pixels of a line it yields
// 16 pixels of the crossing line, and doubling every byte brings the next pixel up into the top
// bit.

inline void RowsOfRecord(const SymbolRecord& record, RowMask rows[16]) {
#if VELMO_USE_SSE2
    const auto* bytes = reinterpret_cast<const __m128i*>(record.bytes.data());
    // 16-bit word k of the record is column k; reversed, so that column 0 lands in bit 15.
    const auto reversed = [](__m128i words) {
        words = _mm_shuffle_epi32(words, _MM_SHUFFLE(1, 0, 3, 2));
        words = _mm_shufflelo_epi16(words, _MM_SHUFFLE(0, 1, 2, 3));
        return _mm_shufflehi_epi16(words, _MM_SHUFFLE(0, 1, 2, 3));
    };
    const __m128i left = reversed(_mm_loadu_si128(bytes));       // columns 7..0
    const __m128i right = reversed(_mm_loadu_si128(bytes + 1));  // columns 15..8
    const __m128i lowByte = _mm_set1_epi16(0x00FF);
    // Byte k: column 15 - k, rows 0..7 (the even record bytes), then rows 8..15 (the odd ones).
    const __m128i halves[2] = {
        _mm_packus_epi16(_mm_and_si128(right, lowByte), _mm_and_si128(left, lowByte)),
        _mm_packus_epi16(_mm_srli_epi16(right, 8), _mm_srli_epi16(left, 8)),
    };
    for (int half = 0; half < 2; ++half) {
        __m128i columns = halves[half];
        for (int j = 7; j >= 0; --j) {
            rows[8 * half + j] = RowMask(_mm_movemask_epi8(columns));
            columns = _mm_add_epi8(columns, columns);
        }
    }
#else
    for (int row = 0; row < 16; ++row) rows[row] = record.row(row);
#endif
}

inline SymbolRecord RecordOfRows(const RowMask rows[16]) {
    SymbolRecord record;
#if VELMO_USE_SSE2
    const __m128i lowByte = _mm_set1_epi16(0x00FF);
    alignas(16) std::uint8_t columns[2][16];  // [half][column]
    for (int half = 0; half < 2; ++half) {
        const __m128i masks = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows + 8 * half));
        // Byte j: columns 0..7 of row j (a mask's high byte); byte 8 + j: columns 8..15.
        __m128i rowBytes =
            _mm_packus_epi16(_mm_srli_epi16(masks, 8), _mm_and_si128(masks, lowByte));
        for (int column = 0; column < 8; ++column) {
            const unsigned bits = unsigned(_mm_movemask_epi8(rowBytes));
            rowBytes = _mm_add_epi8(rowBytes, rowBytes);
            columns[half][column] = std::uint8_t(bits);
            columns[half][column + 8] = std::uint8_t(bits >> 8);
        }
    }
    // Interleave: record byte 2k is column k's upper half, byte 2k + 1 its lower half.
    const __m128i upper = _mm_load_si128(reinterpret_cast<const __m128i*>(columns[0]));
    const __m128i lower = _mm_load_si128(reinterpret_cast<const __m128i*>(columns[1]));
    auto* out = reinterpret_cast<__m128i*>(record.bytes.data());
    _mm_storeu_si128(out, _mm_unpacklo_epi8(upper, lower));
    _mm_storeu_si128(out + 1, _mm_unpackhi_epi8(upper, lower));
#else
    for (int row = 0; row < 16; ++row)
        for (int column = 0; column < 16; ++column)
            if (rows[row] & ColumnBit(column)) record.setPixel(column, row);
#endif
    return record;
}

}  // namespace velmo::font
