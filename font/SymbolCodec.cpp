#include "SymbolCodec.h"

#include <cstring>

#include "AtlasGeometry.h"
#include "VectorPaths.h"

#if VELMO_USE_SSE2
#include <emmintrin.h>
#endif

namespace velmo::font {

namespace {

int bitOf(const SymbolRecord& record, int column, int row) {
    return (record.bytes[std::size_t(2 * column + row / 8)] >> (row % 8)) & 1;
}

// Pixel by pixel, for any cell position: the plain reading of the record layout.
void decodeAnyCell(const SymbolRecord& record, Bitmap32& bitmap, PixelPosition origin) {
    for (int column = 0; column < CellSize; ++column)
        for (int row = 0; row < CellSize; ++row)
            bitmap.setPixelT(origin.x + column, origin.y + row,
                             BitColors[bitOf(record, column, row)]);
}

void encodeAnyCell(SymbolRecord& record, const Bitmap32& bitmap, PixelPosition origin) {
    record = {};
    for (int column = 0; column < CellSize; ++column)
        for (int row = 0; row < CellSize; ++row)
            if (bitmap.getPixelS(origin.x + column, origin.y + row) == White)
                record.bytes[std::size_t(2 * column + row / 8)] |= std::uint8_t(1u << (row % 8));
}

#if VELMO_USE_SSE2

bool cellInside(const Bitmap32& bitmap, PixelPosition origin) {
    return origin.x >= 0 && origin.y >= 0 && origin.x + CellSize <= bitmap.width() &&
           origin.y + CellSize <= bitmap.height();
}

// A record keeps a glyph by columns, the atlas by rows. Both directions rest on one step:
// movemask gathers the top bit of each of 16 bytes, so applied to the 16 column bytes of a
// record half it yields one row across all 16 columns, and doubling every byte brings the next
// row up into the top bit. A row then maps to its pixels through a table of 8-pixel runs. This
// keeps a full load near the cost of filling the atlas once.

using RowPixels = Color32[8];

struct RowPixelTable {
    RowPixels pixels[256];
};

constexpr RowPixelTable makeRowPixelTable() {
    RowPixelTable table{};
    for (int byte = 0; byte < 256; ++byte)
        for (int k = 0; k < 8; ++k) table.pixels[byte][k] = BitColors[(byte >> k) & 1];
    return table;
}

alignas(64) constexpr RowPixelTable rowPixelTable = makeRowPixelTable();

// The 16 rows of a record as 16-bit masks, bit k for column k.
void rowBitsOf(const SymbolRecord& record, std::uint16_t rows[CellSize]) {
    const auto* bytes = reinterpret_cast<const __m128i*>(record.bytes.data());
    const __m128i first = _mm_loadu_si128(bytes);
    const __m128i second = _mm_loadu_si128(bytes + 1);
    const __m128i lowByte = _mm_set1_epi16(0x00FF);
    // Byte k: column k, rows 0..7 (the even record bytes), then rows 8..15 (the odd ones).
    const __m128i halves[2] = {
        _mm_packus_epi16(_mm_and_si128(first, lowByte), _mm_and_si128(second, lowByte)),
        _mm_packus_epi16(_mm_srli_epi16(first, 8), _mm_srli_epi16(second, 8)),
    };
    for (int half = 0; half < 2; ++half) {
        __m128i columns = halves[half];
        for (int j = 7; j >= 0; --j) {
            rows[8 * half + j] = std::uint16_t(_mm_movemask_epi8(columns));
            columns = _mm_add_epi8(columns, columns);
        }
    }
}

void drawRowBits(Color32* pixels, unsigned bits) {
    std::memcpy(pixels, rowPixelTable.pixels[bits & 0xFF], sizeof(RowPixels));
    std::memcpy(pixels + 8, rowPixelTable.pixels[bits >> 8], sizeof(RowPixels));
}

void decodeInsideCell(const SymbolRecord& record, Color32* topLeft, std::size_t stride) {
    std::uint16_t rows[CellSize];
    rowBitsOf(record, rows);
    for (int row = 0; row < CellSize; ++row) drawRowBits(topLeft + row * stride, rows[row]);
}

// Bit k is set when pixel k of the 16 is exactly opaque white.
unsigned whiteBits(const Color32* pixels) {
    const __m128i white = _mm_set1_epi32(-1);
    const auto* p = reinterpret_cast<const __m128i*>(pixels);
    const __m128i a = _mm_cmpeq_epi32(_mm_loadu_si128(p), white);
    const __m128i b = _mm_cmpeq_epi32(_mm_loadu_si128(p + 1), white);
    const __m128i c = _mm_cmpeq_epi32(_mm_loadu_si128(p + 2), white);
    const __m128i d = _mm_cmpeq_epi32(_mm_loadu_si128(p + 3), white);
    return unsigned(
        _mm_movemask_epi8(_mm_packs_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d))));
}

// Record bytes from the 16 row masks of a cell (bit k for column k).
void recordOfRowBits(SymbolRecord& record, const std::uint16_t rows[CellSize]) {
    const __m128i lowByte = _mm_set1_epi16(0x00FF);
    alignas(16) std::uint8_t columns[2][CellSize];  // [half][column]
    for (int half = 0; half < 2; ++half) {
        const __m128i bits = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows + 8 * half));
        // Byte j: columns 0..7 of row j; byte 8 + j: columns 8..15 of row j.
        __m128i rowBytes = _mm_packus_epi16(_mm_and_si128(bits, lowByte), _mm_srli_epi16(bits, 8));
        for (int i = 0; i < 8; ++i) {
            const unsigned columnBits = unsigned(_mm_movemask_epi8(rowBytes));
            rowBytes = _mm_add_epi8(rowBytes, rowBytes);
            columns[half][7 - i] = std::uint8_t(columnBits);
            columns[half][15 - i] = std::uint8_t(columnBits >> 8);
        }
    }
    // Interleave: record byte 2k is column k's upper half, byte 2k + 1 its lower half.
    const __m128i upper = _mm_load_si128(reinterpret_cast<const __m128i*>(columns[0]));
    const __m128i lower = _mm_load_si128(reinterpret_cast<const __m128i*>(columns[1]));
    auto* out = reinterpret_cast<__m128i*>(record.bytes.data());
    _mm_storeu_si128(out, _mm_unpacklo_epi8(upper, lower));
    _mm_storeu_si128(out + 1, _mm_unpackhi_epi8(upper, lower));
}

void encodeInsideCell(SymbolRecord& record, const Color32* topLeft, std::size_t stride) {
    std::uint16_t rows[CellSize];
    for (int row = 0; row < CellSize; ++row)
        rows[row] = std::uint16_t(whiteBits(topLeft + row * stride));
    recordOfRowBits(record, rows);
}

#endif

}  // namespace

void DrawSymbolBitmap(const SymbolRecord& record, Bitmap32& bitmap, int cellColumn, int cellRow) {
    const PixelPosition origin = cellOrigin(CellPosition{cellColumn, cellRow});
#if VELMO_USE_SSE2
    if (cellInside(bitmap, origin)) {
        decodeInsideCell(record, bitmap.scanLines(origin.y, origin.y + CellSize) + origin.x,
                         std::size_t(bitmap.width()));
        return;
    }
#endif
    decodeAnyCell(record, bitmap, origin);
}

void DrawSymbolRow(const SymbolRecord* records, int count, Bitmap32& bitmap, int cellRow) {
    [[maybe_unused]] const PixelPosition origin = cellOrigin(CellPosition{0, cellRow});
#if VELMO_USE_SSE2
    if (count == CellsPerRow && cellInside(bitmap, origin) && bitmap.width() >= AtlasWidth) {
        // All rows first, then the pixels in memory order: one sequential run of stores.
        std::uint16_t rows[CellsPerRow][CellSize];
        for (int i = 0; i < CellsPerRow; ++i) rowBitsOf(records[i], rows[i]);
        // The sixteen cells cover a line of an atlas-wide bitmap: a clear still pending there
        // need not be written first.
        const bool wholeLines = bitmap.width() == AtlasWidth;
        for (int row = 0; row < CellSize; ++row) {
            Color32* line =
                wholeLines ? bitmap.overwriteLine(origin.y + row) : bitmap.scanLine(origin.y + row);
            for (int i = 0; i < CellsPerRow; ++i) drawRowBits(line + i * CellSize, rows[i][row]);
        }
        return;
    }
#endif
    for (int i = 0; i < count; ++i) DrawSymbolBitmap(records[i], bitmap, i, cellRow);
}

void UpdateSymbolRow(SymbolRecord* records, int count, const Bitmap32& bitmap, int cellRow) {
    [[maybe_unused]] const PixelPosition origin = cellOrigin(CellPosition{0, cellRow});
#if VELMO_USE_SSE2
    if (count == CellsPerRow && cellInside(bitmap, origin) && bitmap.width() >= AtlasWidth) {
        // The pixels in memory order first: one sequential run of loads.
        std::uint16_t rows[CellsPerRow][CellSize];
        for (int row = 0; row < CellSize; ++row) {
            const Color32* line = bitmap.scanLine(origin.y + row);
            for (int i = 0; i < CellsPerRow; ++i)
                rows[i][row] = std::uint16_t(whiteBits(line + i * CellSize));
        }
        for (int i = 0; i < CellsPerRow; ++i) recordOfRowBits(records[i], rows[i]);
        return;
    }
#endif
    for (int i = 0; i < count; ++i) UpdateSymbolBitmap(records[i], bitmap, i, cellRow);
}

void UpdateSymbolBitmap(SymbolRecord& record, const Bitmap32& bitmap, int cellColumn, int cellRow) {
    const PixelPosition origin = cellOrigin(CellPosition{cellColumn, cellRow});
#if VELMO_USE_SSE2
    if (cellInside(bitmap, origin)) {
        encodeInsideCell(record, bitmap.scanLines(origin.y, origin.y + CellSize) + origin.x,
                         std::size_t(bitmap.width()));
        return;
    }
#endif
    encodeAnyCell(record, bitmap, origin);
}

SymbolRecord RecordOfRows(const std::uint16_t rows[CellSize]) {
    SymbolRecord record;
#if VELMO_USE_SSE2
    recordOfRowBits(record, rows);
#else
    for (int row = 0; row < CellSize; ++row)
        for (int column = 0; column < CellSize; ++column)
            if ((rows[row] >> column) & 1)
                record.bytes[std::size_t(2 * column + row / 8)] |= std::uint8_t(1u << (row % 8));
#endif
    return record;
}

}  // namespace velmo::font
