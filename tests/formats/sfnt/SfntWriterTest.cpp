// The OTB, TrueType and WOFF2 writers against the programs that read such fonts: FreeType draws
// every glyph as its cell (the strike, and for TrueType the outlines alone, at 16 and 32 px),
// fontTools opens each file with its checksums checked and reads the same bitmaps and boxes,
// fontconfig tells its spacing, pixel size and whether it scales, ftlint finds no fault and
// HarfBuzz advances 8 and 16 pixels.

#include <ft2build.h>
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>
#include FT_FREETYPE_H

#include "charsets/UnicodeClasses.h"
#include "formats/Bdf.h"
#include "formats/FontFormats.h"
#include "formats/sfnt/GlyfTable.h"
#include "formats/sfnt/PixelOutline.h"
#include "formats/sfnt/SfntGlyphs.h"
#include "formats/sfnt/SfntTables.h"
#include "formats/sfnt/SfntWriter.h"
#include "glyphs/Compose.h"
#include "glyphs/GlyphPlacement.h"
#include "support/FormatFixtures.h"
#include "support/Process.h"
#include "support/TestFiles.h"

using namespace velmo;
using namespace velmo::testing;
using glyphs::GlyphTable;

namespace {

const std::string TerminusPcf = "/usr/share/fonts/X11/misc/ter-u16n_unicode.pcf.gz";
const std::string UnifontHex = "/usr/share/unifont/unifont.hex";

// The README's walkthrough: Terminus, Unifont filling the codes it lacks, moved onto its
// baseline.
const GlyphTable& walkthrough() {
    static const GlyphTable font = [] {
        GlyphTable base = formats::ReadFont(TerminusPcf);
        const GlyphTable other = formats::ReadFont(UnifontHex);
        glyphs::ComposeOptions options;
        options.fill = true;
        options.move = *base.source.baseline - *other.source.baseline;
        glyphs::Compose(base, other, options);
        return base;
    }();
    return font;
}

GlyphTable oneGlyph() {
    GlyphTable table;
    table.define('A') = glyph({"", "", "", "", "...##", "..#..#", ".#....#", ".#....#", ".######",
                               ".#....#", ".#....#", ".#....#"});
    table.source.baseline = 12;
    return table;
}

// The codes a font written of the table maps, and the columns of each.
std::map<unsigned, int> mappedCodes(const GlyphTable& table) {
    std::map<unsigned, int> codes;
    for (unsigned code = 0; code < table.size(); ++code) {
        if (!table.isDefined(code) || (code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFF)
            continue;
        const glyphs::Ink ink = glyphs::InkOf(table.record(code));
        const bool blank = charsets::IsExpectedBlank(code) && !charsets::IsControl(code);
        if (ink.empty() && !blank) continue;
        codes[code] = formats::WrittenWidthOf(table, code, ink);
    }
    return codes;
}

struct Library {
    FT_Library library = nullptr;
    Library() { FT_Init_FreeType(&library); }
    ~Library() { FT_Done_FreeType(library); }
};

// Codes whose glyph FreeType draws otherwise than the cell scaled by `scale`, or whose advance
// is not its width; the first few, with what differed.
std::vector<std::string> drawnOtherwise(const std::string& path, const GlyphTable& table, int scale,
                                        FT_Int32 flags) {
    Library ft;
    FT_Face face = nullptr;
    if (FT_New_Face(ft.library, path.c_str(), 0, &face)) return {"FreeType cannot open it"};
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(16 * scale));
    const int baseline = table.source.baseline.value_or(14);
    std::vector<std::string> wrong;
    const auto differs = [&](unsigned code, const std::string& what) {
        if (wrong.size() < 5) wrong.push_back(font::FormatCode(code) + " " + what);
    };
    const auto mapped = mappedCodes(table);
    for (unsigned code = 0; code < 0x10000; ++code) {
        const FT_UInt index = FT_Get_Char_Index(face, code);
        const auto found = mapped.find(code);
        if (found == mapped.end()) {
            if (index != 0) differs(code, "is mapped");
            continue;
        }
        if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_RENDER | flags)) {
            differs(code, "is not drawn");
            continue;
        }
        const FT_GlyphSlot slot = face->glyph;
        if (slot->advance.x != found->second * scale * 64) differs(code, "advance");
        const FT_Bitmap& bitmap = slot->bitmap;
        font::RowMask rows[16];
        font::RowsOfRecord(table.record(code), rows);
        for (int y = 0; y < 16 * scale; ++y)
            for (int x = 0; x < 16 * scale; ++x) {
                const bool cell = rows[y / scale] & font::ColumnBit(x / scale);
                const int bx = x - slot->bitmap_left,
                          by = y - (baseline * scale - slot->bitmap_top);
                const bool drawn = bx >= 0 && by >= 0 && bx < int(bitmap.width) &&
                                   by < int(bitmap.rows) &&
                                   (bitmap.buffer[by * bitmap.pitch + bx / 8] & (0x80 >> bx % 8));
                if (cell != drawn) {
                    differs(code, "pixel " + std::to_string(x) + "," + std::to_string(y));
                    x = y = 16 * scale;
                }
            }
    }
    FT_Done_Face(face);
    return wrong;
}

// What fontTools reads: each mapped code, its advance in pixels, its strike bitmap as the cell's
// rows in hex, and its glyf box where there is one; checksums checked as it opens the file.
const char* FontToolsScript = R"(
import sys
from fontTools.ttLib import TTFont
f = TTFont(sys.argv[1], checkChecksums=2)
cmap = f.getBestCmap()
strike = f['EBDT'].strikeData[0]
for code, name in sorted(cmap.items()):
    advance, lsb = f['hmtx'][name]
    bits = strike[name]
    bits.decompile()
    m = f['EBLC'].strikes[0].indexSubTables
    width = [s.metrics.width for s in m if name in s.names][0]
    data = bits.imageData
    rows = []
    step = width // 8
    for r in range(16):
        word = int.from_bytes(data[r * step:(r + 1) * step], 'big')
        rows.append('%04X' % (word << (16 - width)))
    box = ''
    if 'glyf' in f:
        g = f['glyf'][name]
        box = ' %d %d %d %d %d' % ((g.xMin, g.yMin, g.xMax, g.yMax, lsb) if g.numberOfContours
                                   else (0, 0, 0, 0, lsb))
    print('%04X %d %s%s' % (code, advance // 64, ''.join(rows), box))
)";

std::string fontToolsExpected(const GlyphTable& table, bool outlines) {
    std::string text;
    const int baseline = table.source.baseline.value_or(14);
    char line[200];
    for (const auto& [code, columns] : mappedCodes(table)) {
        font::RowMask rows[16];
        font::RowsOfRecord(table.record(code), rows);
        std::string hex;
        for (const font::RowMask row : rows) {
            std::snprintf(line, sizeof line, "%04X", unsigned(row));
            hex += line;
        }
        std::snprintf(line, sizeof line, "%04X %d ", code, columns);
        text += line + hex;
        if (outlines) {
            const glyphs::Ink ink = glyphs::InkOf(table.record(code));
            if (ink.empty())
                text += " 0 0 0 0 0";
            else
                text += " " + std::to_string(ink.firstColumn * 64) + " " +
                        std::to_string((baseline - ink.lastRow - 1) * 64) + " " +
                        std::to_string((ink.lastColumn + 1) * 64) + " " +
                        std::to_string((baseline - ink.firstRow) * 64) + " " +
                        std::to_string(ink.firstColumn * 64);
        }
        text += "\n";
    }
    return text;
}

// A table of an sfnt's bytes, found through its directory; empty where there is none.
std::string tableOf(const std::string& font, const std::string& tag) {
    const auto number = [&](std::size_t at, int bytes) {
        std::uint32_t value = 0;
        for (int i = 0; i < bytes; ++i)
            value = value << 8 | std::uint8_t(font[at + std::size_t(i)]);
        return value;
    };
    const std::uint32_t tables = number(4, 2);
    for (std::size_t record = 12; record < 12 + 16 * tables; record += 16)
        if (font.compare(record, 4, tag) == 0)
            return font.substr(number(record + 8, 4), number(record + 12, 4));
    return {};
}

struct Written {
    std::string name;
    const GlyphTable* table;
};

class SfntOut : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { requireFiles({TerminusPcf, UnifontHex}); }
    TempDir dir_;

    std::string write(const GlyphTable& table, const std::string& file) {
        const std::string path = dir_.file(file);
        formats::WriteOptions options;
        options.own.setText("--family", "Velmo Test");
        formats::WriteFont(path, table, formats::FormatOfName(path), options);
        return path;
    }
};

TEST_F(SfntOut, FreeTypeDrawsEveryGlyphAsItsCell) {
    const GlyphTable one = oneGlyph();
    for (const GlyphTable* table : {&one, &walkthrough()})
        for (const std::string name : {"f.otb", "f.ttf", "f.woff2"}) {
            const std::string path = write(*table, name);
            EXPECT_EQ(drawnOtherwise(path, *table, 1, FT_LOAD_TARGET_MONO),
                      std::vector<std::string>{})
                << name;
            if (name == "f.otb") continue;
            // The outlines alone, at 16 px and at 32, where each pixel is 2 x 2.
            for (const int scale : {1, 2})
                EXPECT_EQ(
                    drawnOtherwise(path, *table, scale, FT_LOAD_TARGET_MONO | FT_LOAD_NO_BITMAP),
                    std::vector<std::string>{})
                    << name << " outlines at " << 16 * scale << " px";
        }
}

TEST_F(SfntOut, FontToolsReadsTheSameStrikeAndBoxesWithItsChecksumsChecked) {
    const std::string script = dir_.file("read.py");
    spit(script, FontToolsScript);
    const GlyphTable one = oneGlyph();
    for (const GlyphTable* table : {&one, &walkthrough()})
        for (const std::string name : {"f.otb", "f.ttf", "f.woff2"}) {
            const std::string path = write(*table, name);
            const Outcome read = runProgram({"/usr/bin/python3", script, path});
            ASSERT_EQ(read.status, 0) << name << ": " << read.err;
            EXPECT_TRUE(read.out == fontToolsExpected(*table, name != "f.otb")) << name;
        }
}

TEST_F(SfntOut, FontconfigFreeTypeLintAndHarfBuzzTakeThem) {
    const GlyphTable one = oneGlyph();
    struct Case {
        const GlyphTable* table;
        std::string file;
        std::string scan;  // fc-scan's spacing, pixel size and scalable
    } cases[] = {
        {&one, "one.otb", "Velmo Test 100 16 False"},
        // fontconfig gives a scalable font no pixel size.
        {&one, "one.ttf", "Velmo Test 100  True"},
        {&walkthrough(), "walk.otb", "Velmo Test 90 16 False"},
        {&walkthrough(), "walk.ttf", "Velmo Test 90  True"},
        {&walkthrough(), "walk.woff2", "Velmo Test 90  True"},
    };
    for (const Case& c : cases) {
        const std::string path = write(*c.table, c.file);
        const Outcome scan = runProgram({"/usr/bin/fc-scan", "--format",
                                         "%{family} %{spacing} %{pixelsize} %{scalable}", path});
        EXPECT_EQ(scan.out, c.scan) << c.file;
        const Outcome lint = runProgram({"/usr/bin/ftlint", "16", path});
        EXPECT_NE(lint.out.find("OK."), std::string::npos) << c.file << ": " << lint.out;
        if (c.file.ends_with(".woff2")) continue;  // HarfBuzz reads no WOFF2
        const std::string text = c.table == &one ? "AA" : "A\u4E2D";
        // hb-shape takes its text in the locale's set: UTF-8 whatever the test runs under.
        const Outcome shaped =
            runProgram({"/usr/bin/env", "LC_ALL=C.UTF-8", "/usr/bin/hb-shape", "--font-size=16",
                        "--no-glyph-names", "--no-clusters", path, text});
        const std::string second = c.table == &one ? "8" : "16";
        EXPECT_NE(shaped.out.find("+8|"), std::string::npos) << c.file << ": " << shaped.out;
        EXPECT_NE(shaped.out.find("+" + second + "]"), std::string::npos)
            << c.file << ": " << shaped.out;
    }
}

// The outlines of a whole font, traced on several threads and encoded as they are traced, are
// those traced one glyph at a time and encoded from their contours, in the same order.
TEST_F(SfntOut, OutlinesAreThoseOfTheGlyphsTracedOneByOne) {
    const GlyphTable& table = walkthrough();
    const std::string font =
        formats::sfnt::WriteSfnt(table, "Velmo Test", formats::sfnt::Flavour::Outlines);
    const formats::sfnt::SfntGlyphs chosen = formats::sfnt::ChooseGlyphs(table);
    ASSERT_GT(chosen.glyphs.size(), 50000u);
    std::vector<std::vector<formats::sfnt::Contour>> traced;
    for (const formats::sfnt::SfntGlyph& glyph : chosen.glyphs)
        traced.push_back(formats::sfnt::TraceInk(glyph.rows, glyph.columns, chosen.baseline,
                                                 formats::sfnt::UnitsPerPixel));
    const formats::sfnt::GlyfTables expected = formats::sfnt::BuildGlyf(traced);
    const std::string glyf = tableOf(font, "glyf"), loca = tableOf(font, "loca");
    EXPECT_TRUE(glyf == std::string(expected.glyf.begin(), expected.glyf.end()));
    EXPECT_TRUE(loca == std::string(expected.loca.begin(), expected.loca.end()));
}

}  // namespace
