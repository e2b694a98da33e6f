/*
 * Checks the glyph codec that turns a 32-byte SymbolRecord into one 16 x 16 cell of a Bitmap32 and
 * back, with set bits drawn White and clear bits drawn Black. DrawSymbolBitmap decodes a record
 * into the cell at a given column and row, and UpdateSymbolBitmap encodes that cell back into a
 * record. Both are compared against referencePixel, which reads the byte layout directly, and
 * against pictures drawn as strings by cellArt. Further tests cover cells clipped by the bitmap
 * edge, the last cell of the full atlas, the code-to-cell mapping and the record's own pixel and
 * row accessors.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "font/AtlasGeometry.h"
#include "font/SymbolCodec.h"

using namespace velmo::font;

namespace {

// The cell as 16 lines of '#' (white), '.' (black) and '?' (anything else).
std::vector<std::string> cellArt(const Bitmap32& bitmap, int column, int row) {
    std::vector<std::string> lines;
    for (int y = 0; y < CellSize; ++y) {
        std::string line;
        for (int x = 0; x < CellSize; ++x) {
            const Color32 c = bitmap.getPixelS(column * CellSize + x, row * CellSize + y);
            line += c == White ? '#' : c == Black ? '.' : '?';
        }
        lines.push_back(line);
    }
    return lines;
}

// Builds a record in which only the listed bytes differ from the default record; a later pair with
// the same index overwrites an earlier one.
SymbolRecord recordWith(std::initializer_list<std::pair<int, std::uint8_t>> bytes) {
    SymbolRecord record;
    for (auto [index, value] : bytes) record.bytes[std::size_t(index)] = value;
    return record;
}

// Expected art with a single white pixel; the art is indexed by row first, so the subscripts take
// row before column.
std::vector<std::string> artWithOnly(int column, int row) {
    std::vector<std::string> art(16, std::string(16, '.'));
    art[std::size_t(row)][std::size_t(column)] = '#';
    return art;
}

// The bit of column k, row r is bit (r mod 8) of byte 2k + (r div 8): a direct reading of the
// layout, to check the table-driven codec against.
Color32 referencePixel(const SymbolRecord& record, int column, int row) {
    // Example: column 8, row 12 reads byte 2 * 8 + 12 / 8 = 17, bit 12 % 8 = 4, and BitColors
    // turns that bit into the pixel's color.
    return BitColors[(record.bytes[std::size_t(2 * column + row / 8)] >> (row % 8)) & 1];
}

}  // namespace

TEST(Codec, SinglePixelRecordsLandWhereTheLayoutSays) {
    struct Case {
        int byte;
        std::uint8_t value;
        int column, row;
    };
    // Each case gives a byte, a one-bit value and the pixel it must light. For {17, 0x10, 8, 12},
    // byte 17 is the second byte of column 8, and its bit 4 is row 8 + 4 = 12. The four corners
    // come first, then the byte and bit boundaries.
    const Case cases[] = {
        {0, 0x01, 0, 0}, {1, 0x80, 0, 15}, {30, 0x01, 15, 0}, {31, 0x80, 15, 15},
        {2, 0x01, 1, 0}, {0, 0x80, 0, 7},  {1, 0x01, 0, 8},   {17, 0x10, 8, 12},
    };
    Bitmap32 bitmap(CellSize, CellSize);
    // The bitmap is not cleared between cases, so each draw must paint clear bits Black over the
    // whole cell, or the previous case's pixel would remain.
    for (const Case& c : cases) {
        DrawSymbolBitmap(recordWith({{c.byte, c.value}}), bitmap, 0, 0);
        EXPECT_EQ(cellArt(bitmap, 0, 0), artWithOnly(c.column, c.row))
            << "byte " << c.byte << " = " << int(c.value);
    }
}

TEST(Codec, LinesAndFullGlyphs) {
    Bitmap32 bitmap(CellSize, CellSize);

    // Bytes 6 and 7 are both halves of column 3, so the whole column turns white.
    DrawSymbolBitmap(recordWith({{6, 0xFF}, {7, 0xFF}}), bitmap, 0, 0);
    EXPECT_EQ(cellArt(bitmap, 0, 0), std::vector<std::string>(16, "...#............"));

    SymbolRecord row8;
    // Bit 0 of every column's second byte is row 8, so this draws one full horizontal line.
    for (int i = 1; i < 32; i += 2) row8.bytes[std::size_t(i)] = 0x01;
    DrawSymbolBitmap(row8, bitmap, 0, 0);
    std::vector<std::string> expected(16, std::string(16, '.'));
    expected[8] = std::string(16, '#');
    EXPECT_EQ(cellArt(bitmap, 0, 0), expected);

    SymbolRecord all;
    all.bytes.fill(0xFF);
    DrawSymbolBitmap(all, bitmap, 0, 0);
    EXPECT_EQ(cellArt(bitmap, 0, 0), std::vector<std::string>(16, std::string(16, '#')));

    // A default record must draw an all-black cell over the all-white one just drawn.
    DrawSymbolBitmap(SymbolRecord{}, bitmap, 0, 0);
    EXPECT_EQ(cellArt(bitmap, 0, 0), std::vector<std::string>(16, std::string(16, '.')));
}

TEST(Codec, EncodesTheArtOfAnArrow) {
    const std::vector<std::string> art = {
        "#...............", "##..............", "#.#.............", "#..#............",
        "#...#...........", "#....#..........", "#.....#.........", "#......#........",
        "#.......#.......", "#........#......", "#.....#####.....", "#..#..#.........",
        "#.#.#..#........", "##...#..#.......", "#.....#..#......", "........##......",
    };
    Bitmap32 bitmap(CellSize, CellSize);
    bitmap.clear(Black);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (art[std::size_t(y)][std::size_t(x)] == '#') bitmap.setPixelT(x, y, White);
    SymbolRecord record;
    // The record is encoded from the picture and then decoded into a fresh bitmap, which must
    // reproduce the art exactly.
    UpdateSymbolBitmap(record, bitmap, 0, 0);
    // Column 0: rows 0..14 set; column 1: rows 1 and 13.
    EXPECT_EQ(record.bytes[0], 0xFF);
    // Byte 1 holds rows 8..15 of column 0, and row 15 is clear, giving 0x7F. Row 13 of column 1 is
    // bit 5 of byte 3, hence 0x20.
    EXPECT_EQ(record.bytes[1], 0x7F);
    EXPECT_EQ(record.bytes[2], 0x02);
    EXPECT_EQ(record.bytes[3], 0x20);
    Bitmap32 decoded(CellSize, CellSize);
    DrawSymbolBitmap(record, decoded, 0, 0);
    EXPECT_EQ(cellArt(decoded, 0, 0), art);
}

TEST(Codec, EveryByteValueAtEveryPositionSurvivesARoundTrip) {
    // Cell (15, 1) starts at pixel (240, 16), the right end of the second cell row, so the origin
    // arithmetic is exercised on both axes.
    Bitmap32 bitmap(AtlasWidth, 2 * CellSize);
    for (int position = 0; position < 32; ++position) {
        for (int value = 0; value < 256; ++value) {
            // A neighbour byte keeps the other half of the block busy.
            SymbolRecord record = recordWith(
                {{position, std::uint8_t(value)}, {(position + 17) % 32, std::uint8_t(~value)}});
            DrawSymbolBitmap(record, bitmap, 15, 1);
            for (int column = 0; column < 16; ++column)
                for (int row = 0; row < 16; ++row)
                    ASSERT_EQ(bitmap.getPixelS(240 + column, 16 + row),
                              referencePixel(record, column, row))
                        << "byte " << position << " value " << value;
            SymbolRecord back;
            // Filling the target with 0xAA first shows that the encoder writes every byte, clear
            // bits included, instead of only setting bits.
            back.bytes.fill(0xAA);
            UpdateSymbolBitmap(back, bitmap, 15, 1);
            ASSERT_EQ(back, record) << "byte " << position << " value " << value;
        }
    }
}

TEST(Codec, OnlyExactOpaqueWhiteEncodesAsASetBit) {
    Bitmap32 bitmap(CellSize, CellSize);
    // Every color that is not exactly White, including the background, Black and values close to
    // White, must read as a clear bit.
    const Color32 notWhite[] = {BackgroundColor, Black, 0xFFFFFFFE, 0x00FFFFFF, 0x80FFFFFF, 0};
    for (Color32 color : notWhite) {
        bitmap.clear(color);
        SymbolRecord record;
        // The 0x55 fill would survive in the result if the encoder only added set bits.
        record.bytes.fill(0x55);
        UpdateSymbolBitmap(record, bitmap, 0, 0);
        EXPECT_EQ(record, SymbolRecord{}) << std::hex << color;
    }
    bitmap.clear(Black);
    // Pixel (3, 9) is bit 9 % 8 = 1 of byte 2 * 3 + 9 / 8 = 7, so byte 7 alone holds 0x02.
    bitmap.setPixelT(3, 9, White);
    SymbolRecord record;
    UpdateSymbolBitmap(record, bitmap, 0, 0);
    EXPECT_EQ(record, recordWith({{7, 0x02}}));
}

TEST(Codec, DecodingTheLastCellOfTheAtlasWritesExactlyItsPixels) {
    Bitmap32 atlas(AtlasWidth, AtlasHeight);
    atlas.clear(BackgroundColor);
    SymbolRecord all;
    all.bytes.fill(0xFF);
    // Cell (15, 4095) covers x from 240 and y from 65520 to the bitmap's edges. The loop over the
    // last 20 rows also covers the 4 rows above the cell and every column to its left, and all of
    // those must keep the background.
    DrawSymbolBitmap(all, atlas, 15, 4095);
    for (int y = AtlasHeight - 20; y < AtlasHeight; ++y)
        for (int x = 0; x < AtlasWidth; ++x) {
            const bool inCell = x >= 240 && y >= 65520;
            ASSERT_EQ(atlas.getPixelS(x, y), inCell ? White : BackgroundColor) << x << "," << y;
        }
}

TEST(Codec, CellsPartlyOutsideTheBitmapKeepTheirInsidePixels) {
    // A 20 x 20 bitmap holds all of cell (0, 0) but only 4 x 4 pixels of cell (1, 1).
    Bitmap32 bitmap(20, 20);
    bitmap.clear(BackgroundColor);
    // Byte 0 = 0x0F sets rows 0..3 of column 0, and byte 2 = 0x01 sets row 0 of column 1. All of
    // these lie inside the visible 4 x 4 corner at pixels 16..19.
    SymbolRecord record = recordWith({{0, 0x0F}, {2, 0x01}});
    DrawSymbolBitmap(record, bitmap, 1, 1);
    EXPECT_EQ(bitmap.getPixelS(16, 16), White);
    EXPECT_EQ(bitmap.getPixelS(17, 16), White);
    // Column 2 is inside the bitmap but has no set bit, so it is painted Black; (15, 16) belongs
    // to cell (0, 1) and must stay untouched.
    EXPECT_EQ(bitmap.getPixelS(18, 16), Black);
    EXPECT_EQ(bitmap.getPixelS(15, 16), BackgroundColor);
    SymbolRecord back;
    UpdateSymbolBitmap(back, bitmap, 1, 1);
    // Every set bit lies inside the bitmap, so the clipped cell still encodes back to the same
    // record.
    EXPECT_EQ(back, record);
}

TEST(Codec, ADecodedCodeLandsInItsAtlasCell) {
    Bitmap32 atlas(AtlasWidth, AtlasHeight);
    atlas.clear(BackgroundColor);
    // Code 0x0011 is expected in cell column 1, row 1, so its pixels start at (16, 16), and the
    // neighbours at (15, 16) and (32, 16) stay background.
    const CellPosition cell = cellOf(0x0011);
    DrawSymbolBitmap(recordWith({{0, 0x01}}), atlas, cell.column, cell.row);
    EXPECT_EQ(cellArt(atlas, 1, 1), artWithOnly(0, 0));
    EXPECT_EQ(atlas.getPixelS(16, 16), White);
    EXPECT_EQ(atlas.getPixelS(15, 16), BackgroundColor);
    EXPECT_EQ(atlas.getPixelS(32, 16), BackgroundColor);
}

// The record's accessors and its bulk transposes, each byte value at each position against
// the direct reading of the layout; the row masks keep the leftmost pixel in the top bit.
TEST(Record, AccessorsAndRowTransposesReadTheLayout) {
    for (int position = 0; position < 32; ++position) {
        for (int value = 0; value < 256; ++value) {
            const SymbolRecord record = recordWith(
                {{position, std::uint8_t(value)}, {(position + 17) % 32, std::uint8_t(~value)}});
            // RowsOfRecord fills all 16 row masks at once; they must match both the per-row
            // accessor and the pixel-by-pixel reading.
            RowMask rows[CellSize];
            RowsOfRecord(record, rows);
            SymbolRecord pixelByPixel, rowByRow;
            // rowByRow starts as 0xAA, so setRow must clear bits as well as set them for the
            // rebuilt record to match.
            rowByRow.bytes.fill(0xAA);
            for (int row = 0; row < CellSize; ++row) {
                RowMask expected = 0;
                for (int column = 0; column < CellSize; ++column) {
                    const bool set = referencePixel(record, column, row) == White;
                    ASSERT_EQ(record.pixel(column, row), set) << position << " " << value;
                    // Column 0 maps to 0x8000 and column 15 to 0x0001.
                    if (set) expected |= RowMask(0x8000 >> column);
                    pixelByPixel.setPixel(column, row, set);
                }
                ASSERT_EQ(record.row(row), expected) << position << " " << value << " " << row;
                ASSERT_EQ(rows[row], expected) << position << " " << value << " " << row;
                rowByRow.setRow(row, expected);
            }
            ASSERT_EQ(pixelByPixel, record) << position << " " << value;
            ASSERT_EQ(rowByRow, record) << position << " " << value;
            // RecordOfRows is the inverse transpose and must rebuild the same record from the
            // masks.
            ASSERT_EQ(RecordOfRows(rows), record) << position << " " << value;
        }
    }
}

TEST(Record, SettingAPixelChangesThatPixelAlone) {
    SymbolRecord record;
    record.bytes.fill(0xFF);
    record.setPixel(3, 9, false);
    EXPECT_FALSE(record.pixel(3, 9));
    // Clearing column 3 removes 0x8000 >> 3 = 0x1000 from the full mask 0xFFFF, leaving 0xEFFF.
    EXPECT_EQ(record.row(9), RowMask(0xEFFF));
    // Called without a value, setPixel sets the bit, which must restore every byte to 0xFF.
    record.setPixel(3, 9);
    EXPECT_TRUE(std::all_of(record.bytes.begin(), record.bytes.end(),
                            [](std::uint8_t byte) { return byte == 0xFF; }));
}
