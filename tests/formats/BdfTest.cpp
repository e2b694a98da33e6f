/*
 * Tests the BDF reader and writer. Glyphs are placed into the 16-row cell by their BBX and the
 * font's baseline. Glyphs that would leave the cell are left out and reported unless clipping is
 * asked for. Malformed text is refused with the file, line and reason, and written fonts read back
 * unchanged. Two tests compare against external tools: bdftopcf must accept the export, and
 * hex2bdf's conversion of Unifont must read as the hex import does.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "formats/Bdf.h"
#include "formats/FontFormats.h"
#include "support/FormatFixtures.h"
#include "support/Refusal.h"
#include "support/TestFiles.h"
#include "support/UnifontHex.h"

using namespace velmo::formats;
using namespace velmo::glyphs;
using namespace velmo::testing;

namespace {

// Prepends first empty rows to the art, so a drawing can be given from its top row down. For
// example, rowsFrom(13, three rows) places them on rows 13 to 15.
std::vector<std::string> rowsFrom(int first, std::vector<std::string> art) {
    art.insert(art.begin(), std::size_t(first), "");
    return art;
}

}  // namespace

TEST(Bdf, PlacesGlyphsByTheirBoxAndTheBaseline) {
    const GlyphTable table = named("s.bdf", [&] { return ReadBdf(SmallBdf); });
    // BBX 5 7 1 0 under ascent 14: rows 7 to 13, one column in.
    EXPECT_EQ(
        table.record(65),
        glyph(rowsFrom(7, {"...#", "..#.#", ".#...#", ".#...#", ".#####", ".#...#", ".#...#"})));
    EXPECT_EQ(table.record(95), glyph(rowsFrom(13, {"###", "#.#", "###"})));
    // The baseline two rows higher lifts every glyph by two.
    BdfReadOptions lifted;
    // This baseline replaces the one the font's own ascent of 14 would give.
    lifted.baseline = 12;
    EXPECT_EQ(named("s.bdf", [&] { return ReadBdf(SmallBdf, lifted); }).record(95),
              glyph(rowsFrom(11, {"###", "#.#", "###"})));
}

TEST(Bdf, AGlyphOutsideTheCellIsLeftOutAndCountedUnlessClipped) {
    BdfReadOptions low;
    low.baseline = 15;  // the hanging glyph would reach row 17
    const GlyphTable left = named("s.bdf", [&] { return ReadBdf(SmallBdf, low); });
    EXPECT_FALSE(left.isDefined(95)) << "left out, for a fallback to fill";
    EXPECT_TRUE(left.isDefined(65));
    EXPECT_EQ(left.report.countOf(velmo::glyphs::ReadReport::Kind::NotFitting), 1u);
    EXPECT_EQ(left.report[velmo::glyphs::ReadReport::Kind::NotFitting].firstCodes,
              std::vector<unsigned>{95});
    // The report names 14, the font's own ascent, as a baseline at which every glyph fits.
    EXPECT_EQ(left.report.baselineKeepingAll, 14);
    low.clip = true;
    const GlyphTable cut = named("s.bdf", [&] { return ReadBdf(SmallBdf, low); });
    // Clipped, the glyph keeps rows 14 and 15. Its third row would fall on row 16, past the cell's
    // last row 15, and the report marks that clipping happened.
    EXPECT_EQ(cut.record(95), glyph(rowsFrom(14, {"###", "#.#"})));
    EXPECT_TRUE(cut.report.clipped);
}

TEST(Bdf, ALaterGlyphOfACodeReplacesTheEarlierOneEvenWhenItIsLeftOut) {
    std::string twice = SmallBdf;
    // Relabels the second glyph as code 65, so 65 appears twice. The 11 is the length of "ENCODING
    // 95".
    twice.replace(twice.find("ENCODING 95"), 11, "ENCODING 65");
    BdfReadOptions low;
    low.baseline = 15;  // the second glyph would reach row 17
    const GlyphTable left = named("t.bdf", [&] { return ReadBdf(twice, low); });
    EXPECT_FALSE(left.isDefined(65)) << "not the earlier glyph in its place";
    low.clip = true;
    EXPECT_EQ(named("t.bdf", [&] { return ReadBdf(twice, low); }).record(65),
              glyph(rowsFrom(14, {"###", "#.#"})));
    // On the font's own baseline the later glyph fits, so it stands in place of the earlier 'A'
    // unclipped.
    EXPECT_EQ(named("t.bdf", [&] { return ReadBdf(twice); }).record(65),
              glyph(rowsFrom(13, {"###", "#.#", "###"})));
}

TEST(Bdf, FollowsThePlacementRuleOfEveryReader) {
    // Ascent 4, but 'A' stands 5 rows above the baseline: the baseline is lowered to 5. The
    // narrow glyph advancing 6 keeps its bearing, one whose ink would leave the half cell moves
    // inside; the zero-advance mark left of the pen moves right by 8; --shift moves them all.
    const std::string font =
        "STARTFONT 2.1\nFONTBOUNDINGBOX 6 8 0 -2\n"
        "STARTPROPERTIES 1\nFONT_ASCENT 4\nENDPROPERTIES\nCHARS 3\n"
        "STARTCHAR A\nENCODING 65\nDWIDTH 6 0\nBBX 3 5 1 0\nBITMAP\n40\nA0\nE0\nA0\nA0\n"
        "ENDCHAR\n"
        "STARTCHAR wide\nENCODING 66\nDWIDTH 6 0\nBBX 8 1 1 0\nBITMAP\nFF\nENDCHAR\n"
        "STARTCHAR acute\nENCODING 769\nDWIDTH 0 0\nBBX 2 1 -4 3\nBITMAP\nC0\nENDCHAR\n"
        "ENDFONT\n";
    const GlyphTable table = named("p.bdf", [&] { return ReadBdf(font); });
    EXPECT_EQ(table.source.baseline, 5);
    // On baseline 5, the five rows of 'A' fill rows 0 to 4 and keep their one-column bearing.
    EXPECT_EQ(table.record(65), glyph({"..#", ".#.#", ".###", ".#.#", ".#.#"}));
    // It advances 6, so its ink must end at column 7: the 8 columns of it move one left.
    EXPECT_EQ(table.record(66), glyph({"", "", "", "", "########"}));
    EXPECT_EQ(table.report[ReadReport::Kind::Moved].firstCodes, std::vector<unsigned>{66});
    BdfReadOptions asDrawn;
    // With fit off, the wide glyph is not moved inside; it is left out instead.
    asDrawn.fit = false;
    EXPECT_FALSE(named("p.bdf", [&] { return ReadBdf(font, asDrawn); }).isDefined(66));
    // The acute's x offset of -4, moved right by 8, puts its two pixels at columns 4 and 5. Its y
    // offset of 3 with height 1 on baseline 5 puts it on row 5 - 3 - 1 = 1.
    EXPECT_EQ(table.record(769), glyph({"", "....##"}));
    BdfReadOptions down;
    // A shift of 2 lowers the baseline from 5 to 7, and every glyph moves down with it.
    down.shift = 2;
    const GlyphTable shifted = named("p.bdf", [&] { return ReadBdf(font, down); });
    EXPECT_EQ(shifted.source.baseline, 7);
    EXPECT_EQ(shifted.record(65), glyph({"", "", "..#", ".#.#", ".###", ".#.#", ".#.#"}));
    EXPECT_EQ(shifted.record(769), glyph({"", "", "", "....##"}));
}

TEST(Bdf, MalformedFontsNameTheLineAndTheProblem) {
    const std::string good = SmallBdf;
    // Builds a variant of the good font with the first occurrence of from replaced by to, so from
    // must occur in the fixture.
    const auto replace = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    // Each expected text only has to be contained in the refusal, not equal to it. Most cases
    // therefore pin just the reason, while the third also pins the file name and line.
    const std::pair<std::string, const char*> cases[] = {
        {good.substr(0, good.find("ENDCHAR")), "glyph A: expected ENDCHAR"},
        {good.substr(0, good.rfind("ENDFONT")), "the font ends before ENDFONT"},
        {replace("F8\n", "F80\n"),
         "s.bdf:20: glyph A: BITMAP row 'F80' is longer than 2 hex digits"},
        {replace("F8\n", "FG\n"), "glyph A: bad hex digit in 'FG'"},
        {replace("BBX 5 7 1 0", "BBX 5 x 1 0"), "'x' is no number in BBX"},
        {"STARTCHAR\n", "expected STARTFONT"},
    };
    for (const auto& [text, message] : cases) {
        // refusal returns the message the call is refused with, and named gives the reader the
        // name s.bdf that the messages show.
        const std::string refused = refusal([&] { named("s.bdf", [&] { return ReadBdf(text); }); });
        EXPECT_NE(refused.find(message), std::string::npos) << refused;
    }
}

// Each glyph is written in the tight box of its ink on the font's own baseline, 8 wide where its
// source says it is half-width or, saying nothing, its ink fits the half cell; it reads back
// the same, and a font without a baseline is written on row 14 unless --ascent says otherwise.
TEST(Bdf, WritesEachGlyphInItsInkBoxOnTheFontsBaseline) {
    GlyphTable table;
    table.define(0x41) = glyph(Wide);
    table.define(0x42) = glyph(Narrow);
    table.define(0x43) = glyph(Narrow);
    table.setWidth(0x43, GlyphTable::Width::Full);  // its source draws it whole
    table.define(0x20);                             // blank
    table.source.baseline = 12;
    const std::string text = WriteBdf(table);
    // The font box is the union of the ink boxes. Rows run from y 3, the bottom of the narrow
    // glyphs, to y 12, the top of the wide one, which makes 9 rows; columns run from 0 to 16.
    EXPECT_NE(text.find("FONTBOUNDINGBOX 16 9 0 3\n"), std::string::npos) << text;
    // The descent is the cell's 16 rows minus the ascent of 12.
    EXPECT_NE(text.find("FONT_ASCENT 12\nFONT_DESCENT 4\n"), std::string::npos);
    EXPECT_NE(text.find("FONT -velmo-fixed-medium-r-normal--16-160-75-75-p-120-iso10646-1\n"),
              std::string::npos);
    // The blank glyph has an empty box. SWIDTH follows from 160 decipoints at 75 dpi: 8 × 1000 ×
    // 72 / (16 × 75) = 480, and 16 pixels give 960.
    EXPECT_NE(text.find("STARTCHAR uni0020\nENCODING 32\nSWIDTH 480 0\nDWIDTH 8 0\n"
                        "BBX 0 0 0 0\nBITMAP\nENDCHAR\n"),
              std::string::npos);
    EXPECT_NE(text.find("STARTCHAR uni0041\nENCODING 65\nSWIDTH 960 0\nDWIDTH 16 0\n"
                        "BBX 16 3 0 9\nBITMAP\n8001\n4002\n3FFC\nENDCHAR\n"),
              std::string::npos);
    // The narrow glyph's ink starts one column in, so its box is 6 wide at offset 1, and it
    // advances 8.
    EXPECT_NE(text.find("ENCODING 66\nSWIDTH 480 0\nDWIDTH 8 0\nBBX 6 7 1 3\nBITMAP\n"
                        "30\n48\n84\n84\nFC\n84\n84\nENDCHAR\n"),
              std::string::npos);
    // Code 67 has the same ink as 66, but the Full width set above makes it advance 16.
    EXPECT_NE(text.find("ENCODING 67\nSWIDTH 960 0\nDWIDTH 16 0\nBBX 6 7 1 3\n"),
              std::string::npos);
    const GlyphTable back = named("w.bdf", [&] { return ReadBdf(text); });
    EXPECT_EQ(back.source.baseline, 12);
    for (const unsigned code : {0x20u, 0x41u, 0x42u, 0x43u})
        EXPECT_EQ(back.record(code), table.record(code)) << code;
    EXPECT_EQ(back.widthOf(0x42), GlyphTable::Width::Half);
    EXPECT_EQ(back.widthOf(0x43), GlyphTable::Width::Full);

    // With no baseline the ascent comes out as 14. The second argument of 15 sets it instead.
    table.source.baseline.reset();
    EXPECT_NE(WriteBdf(table).find("FONT_ASCENT 14\n"), std::string::npos);
    const std::string lower = WriteBdf(table, 15);
    EXPECT_NE(lower.find("FONT_ASCENT 15\nFONT_DESCENT 1\n"), std::string::npos);
    // The glyph reads back in the same rows, because the written ascent of 15 serves as the
    // reader's baseline.
    EXPECT_EQ(named("w.bdf", [&] { return ReadBdf(lower); }).record(0x41), glyph(Wide));
}

TEST(Bdf, BdftopcfAcceptsOurExport) {
    // The test is skipped rather than failed when bdftopcf is not installed. The export passes
    // when the tool exits with 0 and writes a non-empty file.
    if (!std::filesystem::exists("/usr/bin/bdftopcf")) GTEST_SKIP() << "xfonts-utils missing";
    TempDir dir;
    GlyphTable table;
    table.define(0x41) = glyph(Wide);
    table.define(0x044F) = glyph(Narrow);
    WriteFont(dir.file("T.bdf"), table, &BdfFormat, {});
    const std::string command =
        "/usr/bin/bdftopcf -o " + dir.file("T.pcf") + " " + dir.file("T.bdf");
    EXPECT_EQ(std::system(command.c_str()), 0);
    EXPECT_GT(std::filesystem::file_size(dir.file("T.pcf")), 0u);
}

TEST(Oracles, Hex2bdfsBdfReadsAsOurHexImport) {
    // Unlike the bdftopcf test, this one fails when hex2bdf is not installed and points at the
    // setup script.
    ASSERT_TRUE(std::filesystem::exists("/usr/bin/hex2bdf"))
        << "hex2bdf is missing: run scripts/setup.sh (Debian package unifont-bin)";
    TempDir dir;
    const std::string command =
        std::string("/usr/bin/hex2bdf < ") + UnifontHexPath + " > " + dir.file("unifont.bdf");
    ASSERT_EQ(std::system(command.c_str()), 0);
    // Passing nullptr gives no format, so ReadFont decides the format of each file itself.
    const GlyphTable fromHex = ReadFont(UnifontHexPath, nullptr);
    const GlyphTable fromBdf = ReadFont(dir.file("unifont.bdf"), nullptr);
    ASSERT_GT(fromHex.size(), 60000u);
    int differing = 0;
    // Only codes the hex file defines are compared, so codes only the BDF defines pass. At most
    // three differences are reported, but all are counted.
    for (unsigned code = 0; code < fromHex.size(); ++code) {
        if (!fromHex.isDefined(code)) continue;
        if (!fromBdf.isDefined(code) || !(fromBdf.record(code) == fromHex.record(code)))
            if (differing++ < 3) ADD_FAILURE() << "U+" << std::hex << code << " differs";
    }
    EXPECT_EQ(differing, 0);
}
