#include "SymbolCodec.h"

#include <cstring>

#include "AtlasGeometry.h"
#include "VectorPaths.h"

#if VELMO_USE_SSE2
#include <emmintrin.h>
#endif

namespace velmo::font {

namespace {

// Pixel by pixel, for any cell position: the plain reading of the record layout.
void decodeAnyCell(const SymbolRecord& record, Bitmap32& bitmap, PixelPosition origin) {
    for (int column = 0; column < CellSize; ++column)
        for (int row = 0; row < CellSize; ++row)
            bitmap.setPixelT(origin.x + column, origin.y + row,
                             BitColors[record.pixel(column, row)]);
}

void encodeAnyCell(SymbolRecord& record, const Bitmap32& bitmap, PixelPosition origin) {
    record = {};
    for (int column = 0; column < CellSize; ++column)
        for (int row = 0; row < CellSize; ++row)
            if (bitmap.getPixelS(origin.x + column, origin.y + row) == White)
                record.setPixel(column, row);
}

#if VELMO_USE_SSE2

bool cellInside(const Bitmap32& bitmap, PixelPosition origin) {
    return origin.x >= 0 && origin.y >= 0 && origin.x + CellSize <= bitmap.width() &&
           origin.y + CellSize <= bitmap.height();
}

// A record keeps a glyph by columns, the atlas by rows: the record's row masks map to pixels
// through a table of 8-pixel runs. This keeps a full load near the cost of filling the atlas
// once.

using RowPixels = Color32[8];

struct RowPixelTable {
    RowPixels pixels[256];
};

constexpr RowPixelTable makeRowPixelTable() {
    RowPixelTable table{};
    for (int byte = 0; byte < 256; ++byte)
        for (int k = 0; k < 8; ++k) table.pixels[byte][k] = BitColors[(byte >> (7 - k)) & 1];
    return table;
}

alignas(64) constexpr RowPixelTable rowPixelTable = makeRowPixelTable();

void drawRow(Color32* pixels, RowMask row) {
    std::memcpy(pixels, rowPixelTable.pixels[row >> 8], sizeof(RowPixels));
    std::memcpy(pixels + 8, rowPixelTable.pixels[row & 0xFF], sizeof(RowPixels));
}

void decodeInsideCell(const SymbolRecord& record, Color32* topLeft, std::size_t stride) {
    RowMask rows[CellSize];
    RowsOfRecord(record, rows);
    for (int row = 0; row < CellSize; ++row) drawRow(topLeft + row * stride, rows[row]);
}

// The mask of the 16 pixels that are exactly opaque white.
RowMask whiteRow(const Color32* pixels) {
    const __m128i white = _mm_set1_epi32(-1);
    const auto* p = reinterpret_cast<const __m128i*>(pixels);
    // Four pixels, last first: byte k of the packed result is then pixel 15 - k, which the
    // movemask puts in bit k, as a row mask keeps it.
    const auto reversedWhite = [&](int i) {
        return _mm_shuffle_epi32(_mm_cmpeq_epi32(_mm_loadu_si128(p + i), white),
                                 _MM_SHUFFLE(0, 1, 2, 3));
    };
    const __m128i high = _mm_packs_epi32(reversedWhite(3), reversedWhite(2));
    const __m128i low = _mm_packs_epi32(reversedWhite(1), reversedWhite(0));
    return RowMask(_mm_movemask_epi8(_mm_packs_epi16(high, low)));
}

void encodeInsideCell(SymbolRecord& record, const Color32* topLeft, std::size_t stride) {
    RowMask rows[CellSize];
    for (int row = 0; row < CellSize; ++row) rows[row] = whiteRow(topLeft + row * stride);
    record = RecordOfRows(rows);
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
        RowMask rows[CellsPerRow][CellSize];
        for (int i = 0; i < CellsPerRow; ++i) RowsOfRecord(records[i], rows[i]);
        // The sixteen cells cover a line of an atlas-wide bitmap: a clear still pending there
        // need not be written first.
        const bool wholeLines = bitmap.width() == AtlasWidth;
        for (int row = 0; row < CellSize; ++row) {
            Color32* line =
                wholeLines ? bitmap.overwriteLine(origin.y + row) : bitmap.scanLine(origin.y + row);
            for (int i = 0; i < CellsPerRow; ++i) drawRow(line + i * CellSize, rows[i][row]);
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
        RowMask rows[CellsPerRow][CellSize];
        for (int row = 0; row < CellSize; ++row) {
            const Color32* line = bitmap.scanLine(origin.y + row);
            for (int i = 0; i < CellsPerRow; ++i) rows[i][row] = whiteRow(line + i * CellSize);
        }
        for (int i = 0; i < CellsPerRow; ++i) records[i] = RecordOfRows(rows[i]);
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

}  // namespace velmo::font
