// The transforms over real fonts, each against its definition pixel by pixel, computed here
// apart from the row masks the transforms work on; bold against FreeType's own emboldening.

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "formats/FontFormats.h"
#include "support/TestFiles.h"

using namespace velmo;
using glyphs::GlyphTable;
using glyphs::Transform;
using glyphs::TransformKind;

namespace {

const std::string Terminus = "/usr/share/fonts/X11/misc/ter-u16n_unicode.pcf.gz";
const std::string Unifont = "/usr/share/unifont/unifont.hex";
const std::string Vga8 = "/usr/share/consolefonts/Lat15-VGA8.psf.gz";

constexpr int Rows = 16;

// A glyph as pixels, [row][column], over the whole 16 x 16 cell.
using Pixels = std::array<std::array<bool, 16>, Rows>;

// pixel() takes the column first and the row second.
Pixels pixelsOf(const font::SymbolRecord& record) {
    Pixels pixels{};
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < 16; ++c) pixels[r][c] = record.pixel(c, r);
    return pixels;
}

// The glyph's cell: a full-width glyph's 16 columns, else 8 unless its ink lies right of 7.
int columnsOf(const GlyphTable& table, unsigned code) {
    if (table.widthOf(code) == GlyphTable::Width::Full) return 16;
    const Pixels p = pixelsOf(table.record(code));
    for (int r = 0; r < Rows; ++r)
        for (int c = 8; c < 16; ++c)
            if (p[r][c]) return 16;
    return 8;
}

// Positions outside the cell count as blank, so neighbours past an edge never add ink.
bool inkAt(const Pixels& p, int column, int row, int columns) {
    return column >= 0 && column < columns && row >= 0 && row < Rows && p[row][column];
}

bool reachesColumn(const Pixels& p, int column) {
    for (int r = 0; r < Rows; ++r)
        if (p[r][column]) return true;
    return false;
}

// The definitions: a glyph and its cell's columns to the glyph they make, none where it is
// left out.
using Definition = std::function<std::optional<Pixels>(const Pixels&, int columns)>;

std::optional<Pixels> boldOf(const Pixels& p, int w) {
    // The copy goes right, or left where the ink reaches the cell's last column.
    const int from = reachesColumn(p, w - 1) ? 1 : -1;
    Pixels out{};
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < w; ++c) out[r][c] = p[r][c] || inkAt(p, c + from, r, w);
    return out;
}

// Row k above the baseline moves floor(k / pitch) right, row k below floor(k / pitch) left.
int shearOf(int row, int baseline, int pitch) {
    return row < baseline ? (baseline - row) / pitch : -((row - baseline + 1) / pitch);
}

std::optional<Pixels> italicOf(const Pixels& p, int w, int baseline, int pitch) {
    // Pitches are tried from the given one up to 16, and each larger pitch shears less. The first
    // pitch whose sheared ink spans no more than w columns is used. If none does, the glyph comes
    // back unchanged, so italic never leaves a glyph out.
    for (int n = pitch; n <= 16; ++n) {
        int least = 100, most = -100;
        bool moved = false;
        for (int r = 0; r < Rows; ++r)
            for (int c = 0; c < 16; ++c)
                if (p[r][c]) {
                    const int s = shearOf(r, baseline, n);
                    least = std::min(least, c + s);
                    most = std::max(most, c + s);
                    moved = moved || s != 0;
                }
        if (least > most) return p;  // blank
        if (most - least + 1 > w) continue;
        if (!moved) return p;
        // The whole glyph is moved back inside the cell. If the ink went past the left edge it
        // shifts right by -least; if it went past column w - 1 it shifts left.
        const int move = least < 0 ? -least : most > w - 1 ? w - 1 - most : 0;
        Pixels out{};
        for (int r = 0; r < Rows; ++r)
            for (int c = 0; c < 16; ++c)
                if (p[r][c]) out[r][c + shearOf(r, baseline, n) + move] = true;
        return out;
    }
    return p;
}

std::optional<Pixels> stretchOf(const Pixels& p, int w, int width, int height) {
    // Doubling the width always fills 16 columns; any other width stays within the glyph's own
    // cell.
    const int columns = width == 2 ? 16 : w;
    Pixels out{};
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < 16; ++c) {
            if (!p[r][c]) continue;
            // A single ink pixel whose scaled block overflows the cell leaves the glyph out. For
            // example, at 2 x 1, ink in column 8 needs 2 x 8 + 2 = 18 > 16 columns.
            if (width * c + width > columns || height * r + height > Rows) return std::nullopt;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) out[height * r + y][width * c + x] = true;
        }
    return out;
}

std::optional<Pixels> mirrorOf(const Pixels& p, int w) {
    Pixels out{};
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < w; ++c) out[r][c] = p[r][w - 1 - c];
    return out;
}

std::optional<Pixels> flipOf(const Pixels& p, int) {
    Pixels out{};
    // Whole 16-pixel rows are swapped across all 16 rows, whatever the cell's width.
    for (int r = 0; r < Rows; ++r) out[r] = p[Rows - 1 - r];
    return out;
}

std::optional<Pixels> invertOf(const Pixels& p, int w) {
    Pixels out{};
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < w; ++c) out[r][c] = !p[r][c];
    return out;
}

std::optional<Pixels> outlineOf(const Pixels& p, int w) {
    Pixels out{};
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < w; ++c)
            out[r][c] = !p[r][c] && (inkAt(p, c - 1, r, w) || inkAt(p, c + 1, r, w) ||
                                     inkAt(p, c, r - 1, w) || inkAt(p, c, r + 1, w));
    return out;
}

GlyphTable readWith(const std::string& path, std::vector<Transform> transforms) {
    formats::ReadOptions options;
    options.transforms = std::move(transforms);
    return formats::ReadFont(path, nullptr, options);
}

// Every glyph of the font read with the transform against the definition on the glyph read
// plain; the glyphs it leaves out are those the definition leaves out.
void expectDefinition(const std::string& path, const Transform& transform,
                      const Definition& definition) {
    SCOPED_TRACE(path + " " + glyphs::NameOf(transform));
    const GlyphTable plain = formats::ReadFont(path);
    const GlyphTable transformed = readWith(path, {transform});
    std::size_t wrong = 0, leftOut = 0;
    // Any code undefined in the plain read must stay undefined after the transform.
    for (unsigned code = 0; code < plain.size(); ++code) {
        if (!plain.isDefined(code)) {
            EXPECT_FALSE(transformed.isDefined(code)) << code;
            continue;
        }
        // The definition is given the cell width found from the plain glyph, not from the
        // transformed one.
        const auto expected = definition(pixelsOf(plain.record(code)), columnsOf(plain, code));
        if (!expected) {
            ++leftOut;
            EXPECT_FALSE(transformed.isDefined(code)) << code;
            continue;
        }
        if (!transformed.isDefined(code) || pixelsOf(transformed.record(code)) != *expected) {
            if (++wrong <= 5) ADD_FAILURE() << "U+" << std::hex << code;
        }
    }
    EXPECT_EQ(wrong, 0u);
    // The growth in the report's left-out count must equal the number of glyphs the definition
    // drops.
    EXPECT_EQ(transformed.report.leftOut() - plain.report.leftOut(), leftOut);
}

}  // namespace

TEST(TransformsOracle, EachOverRealFontsIsItsDefinition) {
    velmo::testing::requireFiles({Terminus, Unifont});
    for (const std::string& path : {Terminus, Unifont}) {
        // The baseline comes from the plain read and feeds both italic definitions.
        const int baseline = *formats::ReadFont(path).source.baseline;  // 12 and 14
        const std::vector<std::pair<Transform, Definition>> cases = {
            {{TransformKind::Bold}, boldOf},
            {{TransformKind::Italic, 4},
             [&](const Pixels& p, int w) { return italicOf(p, w, baseline, 4); }},
            {{TransformKind::Italic, 2},
             [&](const Pixels& p, int w) { return italicOf(p, w, baseline, 2); }},
            {{TransformKind::Stretch, 4, 2, 1},
             [](const Pixels& p, int w) { return stretchOf(p, w, 2, 1); }},
            {{TransformKind::Stretch, 4, 2, 2},
             [](const Pixels& p, int w) { return stretchOf(p, w, 2, 2); }},
            {{TransformKind::Mirror}, mirrorOf},
            {{TransformKind::Flip}, flipOf},
            {{TransformKind::Invert}, invertOf},
            {{TransformKind::Outline}, outlineOf},
        };
        for (const auto& [transform, definition] : cases)
            expectDefinition(path, transform, definition);
    }
}

// FreeType's emboldening by one pixel across and none down, on each glyph's bitmap as wide as
// its cell, clipped to the cell: what --bold makes of a glyph whose ink stops short of the
// cell's last column.
TEST(TransformsOracle, BoldIsFreeTypesEmboldeningWhereTheInkStopsShortOfTheEdge) {
    velmo::testing::requireFiles({Terminus, Unifont});
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    for (const std::string& path : {Terminus, Unifont}) {
        SCOPED_TRACE(path);
        const GlyphTable plain = formats::ReadFont(path);
        const GlyphTable bold = readWith(path, {{TransformKind::Bold}});
        std::size_t compared = 0, wrong = 0;
        for (unsigned code = 0; code < plain.size(); ++code) {
            if (!plain.isDefined(code)) continue;
            const int w = columnsOf(plain, code);
            const Pixels p = pixelsOf(plain.record(code));
            // Glyphs with ink in the last column are skipped. There bold copies leftward, which
            // FreeType's emboldening does not do.
            if (reachesColumn(p, w - 1)) continue;
            // The bitmap is mono with 2 bytes a row and the leftmost pixel in the top bit,
            // matching pitch 2.
            std::array<unsigned char, 2 * Rows> bytes{};
            for (int r = 0; r < Rows; ++r)
                for (int c = 0; c < w; ++c)
                    if (p[r][c])
                        bytes[std::size_t(2 * r + c / 8)] |= (unsigned char)(0x80 >> (c % 8));
            FT_Bitmap source;
            FT_Bitmap_Init(&source);
            source.rows = Rows;
            source.width = unsigned(w);
            source.pitch = 2;
            source.buffer = bytes.data();
            source.pixel_mode = FT_PIXEL_MODE_MONO;
            source.num_grays = 2;
            // Emboldening grows the buffer, which must be FreeType's own.
            FT_Bitmap emboldened;
            FT_Bitmap_Init(&emboldened);
            ASSERT_EQ(FT_Bitmap_Copy(library, &source, &emboldened), 0);
            // The strengths are in 26.6 fixed point, so 64 widens the glyph by one pixel across
            // and 0 leaves its height alone.
            ASSERT_EQ(FT_Bitmap_Embolden(library, &emboldened, 64, 0), 0);
            ASSERT_EQ(emboldened.rows, unsigned(Rows));
            const Pixels got = pixelsOf(bold.record(code));
            bool same = true;
            for (int r = 0; r < Rows; ++r)
                for (int c = 0; c < 16; ++c) {
                    // Columns at or past w are treated as blank, just as the cell clips the bold
                    // glyph, even where emboldening made the bitmap wider.
                    const bool ft =
                        c < w && c < int(emboldened.width) &&
                        ((emboldened.buffer[r * emboldened.pitch + c / 8] >> (7 - c % 8)) & 1);
                    same = same && ft == got[r][c];
                }
            // Only the copy is freed, since its buffer belongs to FreeType. `source` points into
            // the local array and is never passed to FT_Bitmap_Done.
            FT_Bitmap_Done(library, &emboldened);
            ++compared;
            if (!same && ++wrong <= 5) ADD_FAILURE() << "U+" << std::hex << code;
        }
        EXPECT_EQ(wrong, 0u);
        // Requiring more than 1000 compared glyphs keeps the test from passing by skipping nearly
        // everything.
        EXPECT_GT(compared, 1000u);
    }
    FT_Done_FreeType(library);
}

TEST(TransformsOracle, StretchOneByTwoMakesAnEightRowConsoleFontSixteenRowsTall) {
    velmo::testing::requireFiles({Vga8});
    const GlyphTable plain = formats::ReadFont(Vga8);
    ASSERT_EQ(plain.source.glyphHeight, 8);
    const GlyphTable tall = readWith(Vga8, {{TransformKind::Stretch, 4, 1, 2}});
    std::size_t glyphs = 0;
    for (unsigned code = 0; code < plain.size(); ++code) {
        ASSERT_EQ(tall.isDefined(code), plain.isDefined(code)) << code;
        if (!plain.isDefined(code)) continue;
        ++glyphs;
        const Pixels p = pixelsOf(plain.record(code));
        Pixels doubled{};
        // Output row r takes source row r / 2, so each of the 8 rows appears twice.
        for (int r = 0; r < Rows; ++r) doubled[r] = p[r / 2];
        // Row 8 and below must be blank in the plain glyph, so nothing the doubling drops held
        // ink.
        for (int r = 8; r < Rows; ++r) ASSERT_EQ(p[r], Pixels::value_type{}) << code;
        EXPECT_EQ(pixelsOf(tall.record(code)), doubled) << code;
    }
    EXPECT_GT(glyphs, 200u);
    // Eight doubled rows exactly fill 16, so no glyph is left out.
    EXPECT_EQ(tall.report.leftOut(), 0u);
}
