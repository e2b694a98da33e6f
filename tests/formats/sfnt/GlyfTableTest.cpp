/*
 * Tests BuildGlyf against a decoder of simple glyphs written here. The decoder reads loca offsets,
 * then each glyph's header, end points, flags with repeats and delta coordinates, and the results
 * are compared with the contours and boxes that went in. Small fonts must get short offsets, empty
 * glyphs no bytes, and runs of equal flags must be packed with the repeat bit. Every GNU Unifont
 * glyph traced by TraceInk must decode to its contours and refill to its pixels. It must also
 * render the same through FreeType, with the tables wrapped in a minimal TrueType font, at 16 and
 * 32 pixels.
 */
#include <ft2build.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>
#include FT_FREETYPE_H

#include "formats/sfnt/GlyfTable.h"
#include "formats/sfnt/PixelOutline.h"
#include "support/UnifontHex.h"

using namespace velmo;
using namespace velmo::formats::sfnt;

namespace {

// Font units per pixel, shared by TraceInk and minimalFont.
constexpr int Units = 64;
// Rows of the 16-row cell above the baseline; the other two hang below it.
constexpr int Baseline = 14;

// A reader of simple glyphs written from the format's description, independent of the writer.
struct Decoded {
    std::vector<Contour> contours;
    GlyfTables::Box box{};
};

// Big-endian cursor over glyf that throws past the glyph's end, so a glyph needing more bytes than
// loca gives it fails the test.
class Bytes {
  public:
    Bytes(const std::vector<std::uint8_t>& data, std::size_t at, std::size_t end)
        : data_(data), at_(at), end_(end) {}
    unsigned u8() {
        if (at_ >= end_) throw std::runtime_error("past the glyph's end");
        return data_[at_++];
    }
    unsigned u16() {
        const unsigned high = u8();
        return high << 8 | u8();
    }
    // Reinterprets the 16 bits as signed: 0xFFFF gives -1.
    int s16() { return int(std::int16_t(std::uint16_t(u16()))); }
    std::size_t at() const { return at_; }

  private:
    const std::vector<std::uint8_t>& data_;
    std::size_t at_, end_;
};

// Long entries are 4-byte byte offsets; short ones hold half the offset, so bytes 00 0A give 20.
// at() throws past the table's end.
std::size_t locaOffset(const GlyfTables& tables, std::size_t glyph) {
    const std::vector<std::uint8_t>& l = tables.loca;
    if (tables.longOffsets)
        return std::size_t(l.at(4 * glyph)) << 24 | std::size_t(l.at(4 * glyph + 1)) << 16 |
               std::size_t(l.at(4 * glyph + 2)) << 8 | l.at(4 * glyph + 3);
    return 2 * (std::size_t(l.at(2 * glyph)) << 8 | l.at(2 * glyph + 1));
}

Decoded decode(const GlyfTables& tables, std::size_t glyph) {
    // A glyph runs to the next glyph's entry, so loca needs one entry more than there are glyphs.
    const std::size_t start = locaOffset(tables, glyph), end = locaOffset(tables, glyph + 1);
    Decoded decoded;
    // Equal offsets mean an empty glyph: no contours and a zero box.
    if (start == end) return decoded;
    Bytes in(tables.glyf, start, end);
    const int contourCount = in.s16();
    // Composite glyphs (negative count) and a count of zero are refused.
    if (contourCount <= 0) throw std::runtime_error("not a simple glyph with contours");
    decoded.box = {std::int16_t(in.s16()), std::int16_t(in.s16()), std::int16_t(in.s16()),
                   std::int16_t(in.s16())};
    std::vector<unsigned> ends;
    for (int i = 0; i < contourCount; ++i) ends.push_back(in.u16());
    // End points are inclusive indices, so the last one plus 1 is the point count; there is at
    // least one since the count is positive.
    const unsigned points = ends.back() + 1;
    const unsigned instructions = in.u16();
    for (unsigned i = 0; i < instructions; ++i) in.u8();
    std::vector<unsigned> flags;
    while (flags.size() < points) {
        const unsigned flag = in.u8();
        // Bit 1 marks an on-curve point; pixel outlines have only corners.
        if (!(flag & 1)) throw std::runtime_error("an off-curve point");
        flags.push_back(flag);
        // With bit 8 set, the next byte counts extra copies: a flag followed by 3 stands for 4
        // points.
        if (flag & 8)
            for (unsigned repeat = in.u8(); repeat > 0; --repeat) flags.push_back(flag);
    }
    // A repeat count overrunning the point count fails here.
    if (flags.size() != points) throw std::runtime_error("flags repeated past the points");
    // For each flag, the short bit takes one byte, with the same bit giving its sign (set means
    // positive). Otherwise a set same bit repeats the last value, and a clear one reads a 16-bit
    // signed delta. The deltas are summed into absolute coordinates.
    auto coordinates = [&](unsigned shortBit, unsigned sameBit) {
        std::vector<int> values;
        int value = 0;
        for (const unsigned flag : flags) {
            if (flag & shortBit)
                value += (flag & sameBit) ? int(in.u8()) : -int(in.u8());
            else if (!(flag & sameBit))
                value += in.s16();
            values.push_back(value);
        }
        return values;
    };
    // All x values come before all y values, so the calls must go in this order.
    const std::vector<int> xs = coordinates(0x02, 0x10), ys = coordinates(0x04, 0x20);
    // What is left is padding to an even length.
    if (end - in.at() > 1 || end % 2) throw std::runtime_error("bytes left or an odd end");
    unsigned point = 0;
    // `point` carries over, so each contour takes the points after the last one up to its own end
    // index.
    for (const unsigned last : ends) {
        Contour contour;
        for (; point <= last; ++point) contour.push_back({xs[point], ys[point]});
        decoded.contours.push_back(contour);
    }
    return decoded;
}

// Exact equality, including each contour's first point and direction.
bool sameContours(const std::vector<Contour>& a, const std::vector<Contour>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].size() != b[i].size()) return false;
        for (std::size_t j = 0; j < a[i].size(); ++j)
            if (a[i][j].x != b[i][j].x || a[i][j].y != b[i][j].y) return false;
    }
    return true;
}

bool sameBox(const GlyfTables::Box& a, const GlyfTables::Box& b) {
    return a.xMin == b.xMin && a.yMin == b.yMin && a.xMax == b.xMax && a.yMax == b.yMax;
}

TEST(GlyfTable, SmallFontsHaveShortOffsetsAndEmptyGlyphsNoBytes) {
    const Contour square = {{0, 64}, {64, 64}, {64, 0}, {0, 0}};
    // A long edge takes two bytes, a point of the next contour repeats the last flags.
    const Contour wide = {{-300, 900}, {700, 900}, {700, -128}, {-300, -128}};
    const std::vector<std::vector<Contour>> glyphs = {{}, {square}, {}, {square, wide}, {}};
    const GlyfTables tables = BuildGlyf(glyphs);
    EXPECT_FALSE(tables.longOffsets);
    // Short entries, two bytes each for six entries, give 12 bytes.
    ASSERT_EQ(tables.loca.size(), 2 * (glyphs.size() + 1));
    EXPECT_EQ(locaOffset(tables, 0), 0u);
    // Glyph 0 is empty, so its end is its start, 0.
    EXPECT_EQ(locaOffset(tables, 1), 0u);
    EXPECT_EQ(locaOffset(tables, 2), locaOffset(tables, 3));
    EXPECT_EQ(locaOffset(tables, 4), locaOffset(tables, 5));
    // The last entry closes the final glyph at glyf's full size.
    EXPECT_EQ(locaOffset(tables, 5), tables.glyf.size());
    EXPECT_EQ(tables.glyf.size() % 2, 0u);
    for (std::size_t glyph = 0; glyph < glyphs.size(); ++glyph)
        EXPECT_TRUE(sameContours(decode(tables, glyph).contours, glyphs[glyph])) << glyph;
    EXPECT_TRUE(sameBox(tables.boxes[0], {0, 0, 0, 0}));
    EXPECT_TRUE(sameBox(tables.boxes[1], {0, 0, 64, 64}));
    EXPECT_TRUE(sameBox(tables.boxes[3], {-300, -128, 700, 900}));
    EXPECT_TRUE(sameBox(decode(tables, 3).box, tables.boxes[3]));
    EXPECT_TRUE(sameBox(tables.fontBox, {-300, -128, 700, 900}));
    // Glyph 3's two contours of four points each give 8 points and 2 contours.
    EXPECT_EQ(tables.maxPoints, 8);
    EXPECT_EQ(tables.maxContours, 2);

    const GlyfTables none = BuildGlyf({{}, {}});
    EXPECT_TRUE(none.glyf.empty());
    // Two empty glyphs leave three short entries, all zero.
    EXPECT_EQ(none.loca, std::vector<std::uint8_t>(6, 0));
    EXPECT_TRUE(sameBox(none.fontBox, {0, 0, 0, 0}));
}

TEST(GlyfTable, LongRunsOfEqualFlagsRepeat) {
    // 300 points, each one unit right and two up from the last: after the first, one flag 299
    // times, in a run of 256 and one of 43.
    Contour stairs;
    // Each step is +1 in x and +2 in y, so every delta fits one byte and every flag after the
    // first matches.
    for (int i = 0; i < 300; ++i) stairs.push_back({i, 2 * i});
    const std::vector<std::vector<Contour>> glyphs = {{stairs}};
    const GlyfTables tables = BuildGlyf(glyphs);
    EXPECT_TRUE(sameContours(decode(tables, 0).contours, glyphs[0]));
    // The header, the end point, no instructions, five bytes of flags, a byte a coordinate.
    EXPECT_EQ(tables.glyf.size(), 10u + 2 + 2 + 5 + 2 * 299 + 1);
}

// Moves that alternate along x and along y, as the corners of pixels do, give no flag three
// times in a row; three diagonal moves give one, which is repeated wherever it lies, the first
// flags, the last or across the eight tested at once.
TEST(GlyfTable, ThreeEqualFlagsRepeatWhereverTheyLie) {
    // With `at` = -1 there is no diagonal run; otherwise points at, at+1 and at+2 move diagonally.
    constexpr int Points = 24;
    for (const int at : {-1, 0, 1, 5, 6, 7, 8, 9, 14, Points - 3}) {
        Contour contour;
        int x = 0, y = 0;
        for (int i = 0; i < Points; ++i) {
            const bool diagonal = at >= 0 && i >= at && i < at + 3;
            // Even steps move x, odd steps y, and diagonal steps both, so every point moves at
            // least one coordinate.
            x += diagonal || i % 2 == 0;
            y += diagonal || i % 2 == 1;
            contour.push_back({x, y});
        }
        const std::vector<std::vector<Contour>> glyphs = {{contour}};
        const GlyfTables tables = BuildGlyf(glyphs);
        EXPECT_TRUE(sameContours(decode(tables, 0).contours, glyphs[0])) << at;
        // The header, the end point and no instructions; a flag a point, but the three made two;
        // a byte for each coordinate that moves.
        const std::size_t flags = at < 0 ? Points : Points - 1;
        // Each of the three diagonal points moves two coordinates, adding three bytes.
        const std::size_t coordinates = at < 0 ? Points : Points + 3;
        // 14 is the 10-byte header, the end point and the instruction length. For example, at = -1
        // gives 14 + 24 + 24 = 62; at = 0 gives 14 + 23 + 27 = 64.
        EXPECT_EQ(tables.glyf.size(), 14 + flags + coordinates + (flags + coordinates) % 2) << at;
    }
}

// Big-endian, as the sfnt tables are read.
void put16(std::vector<std::uint8_t>& out, unsigned value) {
    out.push_back(std::uint8_t(value >> 8));
    out.push_back(std::uint8_t(value));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    put16(out, value >> 16);
    put16(out, value & 0xFFFF);
}

// The least TrueType font FreeType opens around glyf and loca: head, hhea, hmtx and maxp, each
// glyph advancing by its width; no character map, glyphs are loaded by index.
std::vector<std::uint8_t> minimalFont(const GlyfTables& tables, const std::vector<int>& advances) {
    const unsigned glyphCount = unsigned(advances.size());
    std::vector<std::uint8_t> head, hhea, hmtx, maxp;
    put32(head, 0x00010000);
    put32(head, 0x00010000);
    put32(head, 0);           // checkSumAdjustment, not checked
    put32(head, 0x5F0F3CF5);  // magic
    put16(head, 0x000B);      // baseline at 0, left side bearing at 0, integer scaling
    put16(head, 1024);
    for (int i = 0; i < 4; ++i) put32(head, 0);  // created, modified
    // Negative box values are written in two's complement through the uint16 cast.
    put16(head, std::uint16_t(tables.fontBox.xMin));
    put16(head, std::uint16_t(tables.fontBox.yMin));
    put16(head, std::uint16_t(tables.fontBox.xMax));
    put16(head, std::uint16_t(tables.fontBox.yMax));
    put16(head, 0);
    put16(head, 8);
    put16(head, 2);
    // Tells the reader whether loca entries are short or long, matching what BuildGlyf chose.
    put16(head, tables.longOffsets ? 1 : 0);
    put16(head, 0);

    put32(hhea, 0x00010000);
    // Ascent is 14 × 64 = 896 and descent (14 − 16) × 64 = −128, together 16 rows of 64 units.
    put16(hhea, Baseline * Units);
    put16(hhea, std::uint16_t((Baseline - 16) * Units));
    put16(hhea, 0);
    put16(hhea, 1024);
    for (int i = 0; i < 3; ++i) put16(hhea, 0);
    put16(hhea, 1);
    for (int i = 0; i < 7; ++i) put16(hhea, 0);
    // One metrics entry per glyph, matching the hmtx loop below.
    put16(hhea, glyphCount);

    for (unsigned glyph = 0; glyph < glyphCount; ++glyph) {
        put16(hmtx, unsigned(advances[glyph]));
        // Each glyph's left side bearing is its box's xMin.
        put16(hmtx, std::uint16_t(tables.boxes[glyph].xMin));
    }

    put32(maxp, 0x00010000);
    put16(maxp, glyphCount);
    // The maxima that BuildGlyf computed over all glyphs.
    put16(maxp, tables.maxPoints);
    put16(maxp, tables.maxContours);
    put16(maxp, 0);
    put16(maxp, 0);
    put16(maxp, 2);
    for (int i = 0; i < 8; ++i) put16(maxp, 0);

    // Listed in ascending order of tag.
    const std::pair<const char*, const std::vector<std::uint8_t>*> entries[] = {
        {"glyf", &tables.glyf}, {"head", &head},        {"hhea", &hhea},
        {"hmtx", &hmtx},        {"loca", &tables.loca}, {"maxp", &maxp}};
    std::vector<std::uint8_t> font;
    put32(font, 0x00010000);
    put16(font, 6);
    put16(font, 64);
    put16(font, 2);
    put16(font, 6 * 16 - 64);
    // Tables start after the 12-byte header written above and a 16-byte record per table.
    std::uint32_t offset = 12 + 6 * 16;
    for (const auto& [tag, data] : entries) {
        for (int i = 0; i < 4; ++i) font.push_back(std::uint8_t(tag[i]));
        // Checksums are written as zero.
        put32(font, 0);
        put32(font, offset);
        put32(font, std::uint32_t(data->size()));
        // Offsets advance by each table's size rounded up to 4 (a 6-byte table takes 8), matching
        // the padding below.
        offset += std::uint32_t((data->size() + 3) / 4 * 4);
    }
    for (const auto& entry : entries) {
        font.insert(font.end(), entry.second->begin(), entry.second->end());
        font.resize((font.size() + 3) / 4 * 4);
    }
    return font;
}

// Every glyph of GNU Unifont, traced, filled at the pixels' centres, written and read back.
TEST(GlyfTable, UnifontTracedWrittenAndReadBack) {
    const auto unifont = velmo::testing::readUnifontHex();
    ASSERT_GT(unifont.size(), 50000u);
    std::vector<std::vector<Contour>> glyphs;
    std::vector<const velmo::testing::UnifontGlyph*> sources;
    std::size_t points = 0;
    for (const auto& [code, glyph] : unifont) {
        font::RowMask rows[font::CellSize];
        bool rightHalf = false;
        for (int row = 0; row < font::CellSize; ++row) {
            rows[row] = glyph[std::size_t(row)];
            rightHalf |= (rows[row] & 0x00FF) != 0;
        }
        // Ink in a row's low byte makes the glyph 16 columns wide; otherwise it is 8.
        glyphs.push_back(TraceInk(rows, rightHalf ? 16 : 8, Baseline, Units));
        sources.push_back(&glyph);
        for (const Contour& contour : glyphs.back()) points += contour.size();
    }
    const GlyfTables tables = BuildGlyf(glyphs);
    // Short entries reach at most 2 × 65535 bytes, far less than this many glyphs need.
    EXPECT_TRUE(tables.longOffsets);
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const Decoded decoded = decode(tables, i);
        ASSERT_TRUE(sameContours(decoded.contours, glyphs[i])) << i;
        ASSERT_TRUE(sameBox(decoded.box, tables.boxes[i])) << i;
        // Even-odd fill at each pixel's centre, from what was written: the pixels again.
        for (int row = 0; row < font::CellSize; ++row)
            for (int column = 0; column < font::CellSize; ++column) {
                // Pixel centres: row 13's centre lies at y = 32 and row 14's at −32, never on a
                // grid line, so no edge passes exactly through one.
                const double x = (column + 0.5) * Units, y = (Baseline - row - 0.5) * Units;
                int crossings = 0;
                for (const Contour& contour : decoded.contours)
                    for (std::size_t k = 0; k < contour.size(); ++k) {
                        const OutlinePoint& a = contour[k];
                        const OutlinePoint& b = contour[(k + 1) % contour.size()];
                        // A ray to the right crosses only vertical edges; the half-open y test
                        // counts each crossing once.
                        if (a.x == b.x && a.x > x && (a.y > y) != (b.y > y)) ++crossings;
                    }
                ASSERT_EQ(crossings % 2 == 1,
                          velmo::testing::unifontPixel(*sources[i], column, row))
                    << "glyph " << i << " row " << row << " column " << column;
            }
    }
    // The whole of it stays a few megabytes: corners, not squares.
    EXPECT_LT(tables.glyf.size(), 12u * 1024 * 1024);
    // FreeType draws the outlines alone exactly as the pixels at 16 px, and each as 2 x 2 at 32.
    std::vector<int> advances;
    for (const velmo::testing::UnifontGlyph* glyph : sources) {
        bool rightHalf = false;
        for (const std::uint16_t row : *glyph) rightHalf |= (row & 0x00FF) != 0;
        // 1024 or 512 units is 16 or 8 pixels of 64 units.
        advances.push_back(rightHalf ? 1024 : 512);
    }
    const std::vector<std::uint8_t> font = minimalFont(tables, advances);
    FT_Library library;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face face;
    // FreeType reads from `font`, which stays alive until FT_Done_Face.
    ASSERT_EQ(FT_New_Memory_Face(library, font.data(), FT_Long(font.size()), 0, &face), 0);
    ASSERT_EQ(face->num_glyphs, FT_Long(glyphs.size()));
    for (const int scale : {1, 2}) {
        ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, FT_UInt(16 * scale)), 0);
        for (std::size_t i = 0; i < glyphs.size(); ++i) {
            // NO_BITMAP draws from the outlines; TARGET_MONO renders one bit per pixel.
            ASSERT_EQ(FT_Load_Glyph(face, FT_UInt(i),
                                    FT_LOAD_NO_BITMAP | FT_LOAD_RENDER | FT_LOAD_TARGET_MONO),
                      0)
                << i;
            const FT_GlyphSlot slot = face->glyph;
            // The advance is in 64ths of a pixel: 1024 units is 16 px, which at scale 2 gives 32 ×
            // 64 = 2048.
            ASSERT_EQ(slot->advance.x, advances[i] / 64 * scale * 64) << i;
            const FT_Bitmap& bitmap = slot->bitmap;
            for (int y = 0; y < 16 * scale; ++y)
                for (int x = 0; x < 16 * scale; ++x) {
                    // Cell pixel (x, y) at this scale, in the bitmap's rows and columns.
                    const int bx = x - slot->bitmap_left;
                    // With scale 1 and bitmap_top 14, cell row 0 is bitmap row 0.
                    const int by = slot->bitmap_top - (Baseline * scale - y);
                    const bool drawn =
                        bx >= 0 && by >= 0 && bx < int(bitmap.width) && by < int(bitmap.rows) &&
                        ((bitmap.buffer[by * bitmap.pitch + bx / 8] >> (7 - bx % 8)) & 1);
                    ASSERT_EQ(drawn,
                              velmo::testing::unifontPixel(*sources[i], x / scale, y / scale))
                        << "glyph " << i << " at " << 16 * scale << " px, x " << x << ", y " << y;
                }
        }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    std::printf("unifont.hex: %zu glyphs, %zu points, glyf %zu bytes, loca %zu bytes\n",
                glyphs.size(), points, tables.glyf.size(), tables.loca.size());
}

}  // namespace
