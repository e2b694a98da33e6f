#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "charsets/TextWidth.h"
#include "formats/Bdf.h"
#include "formats/FontFormats.h"
#include "formats/freetype/DrawnInk.h"
#include "formats/freetype/FreeTypeFont.h"
#include "support/Refusal.h"
#include "support/TestFiles.h"

using namespace velmo::formats;
using namespace velmo::glyphs;
using namespace velmo::testing;

namespace {

const std::string UnifontOtf = "/usr/share/fonts/opentype/unifont/unifont.otf";
const std::string UnifontHex = "/usr/share/unifont/unifont.hex";
const std::string UnifontMarks = "/usr/share/unifont/plane00-combining.txt";
const std::string TerminusPcf = "/usr/share/fonts/X11/misc/ter-u16n_unicode.pcf.gz";
const std::string TerminusPcf32 = "/usr/share/fonts/X11/misc/ter-u32n_unicode.pcf.gz";
const std::string TerminusOtb = "/usr/share/fonts/opentype/terminus/terminus-normal.otb";
const std::string DejaVuMono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
const std::string DejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Every code one table defines, the other defines with the same glyph; the codes that differ.
std::vector<unsigned> differences(const GlyphTable& a, const GlyphTable& b) {
    std::vector<unsigned> codes;
    for (unsigned code = 0; code < std::max(a.size(), b.size()); ++code)
        if (a.isDefined(code) != b.isDefined(code) ||
            (a.isDefined(code) && a.record(code) != b.record(code)))
            codes.push_back(code);
    return codes;
}

// A small BDF: ascent 4, descent 2, but 'A' stands 5 rows above the baseline and 'g' hangs 2.
std::string smallBdf(const std::string& registry) {
    return "STARTFONT 2.1\nFONT -misc-small-medium-r-normal--6-60-75-75-c-40-" + registry +
           "\nSIZE 6 75 75\nFONTBOUNDINGBOX 4 6 0 -2\nSTARTPROPERTIES 4\n"
           "CHARSET_REGISTRY \"" +
           registry.substr(0, registry.find('-')) + "\"\nCHARSET_ENCODING \"" +
           registry.substr(registry.find('-') + 1) +
           "\"\nFONT_ASCENT 4\nFONT_DESCENT 2\nENDPROPERTIES\nCHARS 3\n"
           "STARTCHAR A\nENCODING 65\nSWIDTH 666 0\nDWIDTH 4 0\nBBX 4 5 0 0\nBITMAP\n"
           "60\n90\nF0\n90\n90\nENDCHAR\n"
           "STARTCHAR g\nENCODING 103\nSWIDTH 666 0\nDWIDTH 4 0\nBBX 3 4 0 -2\nBITMAP\n"
           "E0\nA0\n20\nC0\nENDCHAR\n"
           "STARTCHAR space\nENCODING 32\nSWIDTH 666 0\nDWIDTH 4 0\nBBX 1 1 0 0\nBITMAP\n"
           "00\nENDCHAR\nENDFONT\n";
}

std::vector<std::string> cellOf(const velmo::font::SymbolRecord& record) {
    std::vector<std::string> rows;
    for (int row = 0; row < 16; ++row) {
        std::string line;
        for (int column = 0; column < 8; ++column) line += record.pixel(column, row) ? '#' : '.';
        rows.push_back(line);
    }
    return rows;
}

std::vector<std::string> cell(std::vector<std::string> art) {
    art.resize(16);
    for (std::string& row : art) row.resize(8, '.');
    return art;
}

}  // namespace

TEST(FreeType, APcfWhoseGlyphsReachAboveItsAscentSitsOnTheirTop) {
    TempDir dir;
    spit(dir.file("small.bdf"), smallBdf("ISO10646-1"));
    ASSERT_TRUE(run("bdftopcf -o " + dir.file("small.pcf") + " " + dir.file("small.bdf")));
    const GlyphTable table = ReadFont(dir.file("small.pcf"), nullptr);
    EXPECT_EQ(table.source.format, "pcf");
    EXPECT_EQ(table.source.baseline, 5);  // the glyphs' top, not FONT_ASCENT 4
    EXPECT_EQ(cellOf(table.record('A')), cell({".##.", "#..#", "####", "#..#", "#..#"}));
    EXPECT_EQ(cellOf(table.record('g')), cell({"", "", "", "###.", "#.#.", "..#.", "##.."}));
    EXPECT_TRUE(table.isDefined(' '));
    EXPECT_TRUE(table.report.notes.empty());
    // --baseline and --shift move the whole font.
    ReadOptions moved;
    moved.baseline = 8;
    moved.shift = -1;
    EXPECT_EQ(cellOf(ReadFont(dir.file("small.pcf"), nullptr, moved).record('A')),
              cell({"", "", ".##.", "#..#", "####", "#..#", "#..#"}));
}

TEST(FreeType, APcfOfALegacySetIsMappedToUnicodeOrRefusedByTheSetsName) {
    TempDir dir;
    const auto pcf = [&](const std::string& registry) {
        spit(dir.file("small.bdf"), smallBdf(registry));
        const std::string out = dir.file(registry + ".pcf");
        EXPECT_TRUE(run("bdftopcf -o " + out + " " + dir.file("small.bdf")));
        return out;
    };
    const GlyphTable unicode = ReadFont(pcf("ISO10646-1"), nullptr);
    const GlyphTable koi8 = ReadFont(pcf("KOI8-R"), nullptr);
    EXPECT_EQ(differences(koi8, unicode), std::vector<unsigned>{});
    EXPECT_TRUE(koi8.report.notes.empty());
    const auto& details = koi8.source.details;
    EXPECT_NE(
        std::find(details.begin(), details.end(),
                  std::make_pair(std::string("character set"),
                                 std::string("KOI8-R (3 codes mapped to Unicode, 0 left out)"))),
        details.end());

    // JIS X 0208 has no code of one byte: nothing is left to read.
    EXPECT_EQ(refusal([&] { ReadFont(pcf("JISX0208.1990-0"), nullptr); }),
              dir.file("JISX0208.1990-0.pcf") +
                  ": no glyph's code in JIS X 0208 (EUC-JP) has a Unicode code");
    EXPECT_EQ(refusal([&] { ReadFont(pcf("MuleLao-1"), nullptr); }),
              dir.file("MuleLao-1.pcf") + ": character set MuleLao-1 cannot be mapped to Unicode");
}

TEST(FreeType, RefusalsNameTheFileAndTheReason) {
    requireFiles({TerminusPcf, TerminusPcf32, TerminusOtb, DejaVuMono});
    TempDir dir;
    ASSERT_TRUE(run("zcat " + TerminusPcf + " > " + dir.file("ter.pcf")));
    const std::string pcfBytes = slurp(dir.file("ter.pcf"));
    const std::string ttf = slurp(DejaVuMono);
    struct Case {
        std::string name;
        std::string bytes;
        ReadOptions options;
        std::string expected;
    };
    ReadOptions face1, size15, none;
    face1.own.set("--face", 1);
    size15.own.set("--size", 15);
    const std::vector<Case> cases = {
        {"cut.pcf", pcfBytes.substr(0, pcfBytes.size() / 2), none,
         "cut.pcf: not a font FreeType can read: "},
        {"cut.ttf", ttf.substr(0, ttf.size() / 2), none, "cut.ttf: "},
        {"head.ttf", ttf.substr(0, 300), none, "head.ttf: not a font FreeType can read: "},
        {"mono.ttf", ttf, face1, "mono.ttf: no face 1; the file holds 1 face (0)"},
        {"t.otb", slurp(TerminusOtb), size15,
         "t.otb: no strike of 15 px; the font has 12, 14, 16, 18, 20, 22, 24, 28, 32 px"},
    };
    for (const Case& c : cases) {
        const std::string refused =
            refusal([&] { named(c.name, [&] { return ReadFreeType(c.bytes, c.options); }); });
        EXPECT_EQ(refused.rfind(c.expected, 0), 0u) << c.name << ": " << refused;
    }
}

// A bitmap face all of whose strikes are taller than the cell is read at the smallest, its
// glyphs placed as they fit, as a BDF's are: Terminus 32 leaves every glyph out; a 16-dot font
// whose strike says 18 px (ascent 14, descent 4) keeps every glyph of 16 rows.
TEST(FreeType, AStrikeTallerThanTheCellIsReadAndItsGlyphsPlacedAsTheyFit) {
    requireFiles({TerminusPcf32});
    const GlyphTable big = ReadFont(TerminusPcf32, nullptr);
    const std::size_t kept = big.definedCount();
    EXPECT_EQ(kept + big.report.countOf(ReadReport::Kind::NotFitting), big.source.glyphCount);
    EXPECT_GT(big.report.countOf(ReadReport::Kind::NotFitting), 1000u);
    EXPECT_FALSE(big.isDefined('A'));
    EXPECT_TRUE(big.isDefined(' ')) << "what fits 16 rows stays";
    EXPECT_EQ(big.source.glyphHeight, 32);
    // A fixture of that kind, written by bdftopcf from a BDF of two 16 x 16 glyphs and one of
    // 16 x 18 that cannot fit.
    requireFiles({"/usr/bin/bdftopcf"});
    TempDir dir;
    std::string bdf =
        "STARTFONT 2.1\nFONT -misc-tall-medium-r-normal--18-180-75-75-c-160-iso10646-1\n"
        "SIZE 18 75 75\nFONTBOUNDINGBOX 16 18 0 -4\nSTARTPROPERTIES 4\n"
        "CHARSET_REGISTRY \"ISO10646\"\nCHARSET_ENCODING \"1\"\n"
        "FONT_ASCENT 14\nFONT_DESCENT 4\nENDPROPERTIES\nCHARS 3\n";
    const auto glyph = [&](const char* name, int code, int rows, int yOffset) {
        bdf += std::string("STARTCHAR ") + name + "\nENCODING " + std::to_string(code) +
               "\nSWIDTH 1000 0\nDWIDTH 16 0\nBBX 16 " + std::to_string(rows) + " 0 " +
               std::to_string(yOffset) + "\nBITMAP\n";
        for (int row = 0; row < rows; ++row) bdf += row % 2 ? "8001\n" : "FFFF\n";
        bdf += "ENDCHAR\n";
    };
    glyph("one", 0x4E00, 16, -2);
    glyph("two", 0x4E8C, 16, -2);
    glyph("tall", 0x4E09, 18, -4);
    bdf += "ENDFONT\n";
    spit(dir.file("tall.bdf"), bdf);
    ASSERT_TRUE(run("bdftopcf -o " + dir.file("tall.pcf") + " " + dir.file("tall.bdf")));
    const GlyphTable pcf = ReadFont(dir.file("tall.pcf"), nullptr);
    EXPECT_TRUE(pcf.isDefined(0x4E00));
    EXPECT_TRUE(pcf.isDefined(0x4E8C));
    EXPECT_FALSE(pcf.isDefined(0x4E09));
    EXPECT_EQ(pcf.report[ReadReport::Kind::NotFitting].firstCodes, std::vector<unsigned>{0x4E09});
    // Its rows fill the cell: "FFFF" on row 0, "8001" on its last, row 15.
    EXPECT_TRUE(pcf.record(0x4E00).pixel(7, 0));
    EXPECT_TRUE(pcf.record(0x4E00).pixel(15, 15));
    EXPECT_FALSE(pcf.record(0x4E00).pixel(7, 15));
    EXPECT_EQ(differences(pcf, ReadFont(dir.file("tall.bdf"), nullptr)), std::vector<unsigned>{});
}

TEST(Oracles, UnifontOtfAt16PixelsIsUnifontHex) {
    requireFiles({UnifontOtf, UnifontHex, UnifontMarks});
    const GlyphTable hex = ReadFont(UnifontHex, nullptr);
    const GlyphTable otf = ReadFont(UnifontOtf, nullptr);
    EXPECT_EQ(otf.source.baseline, 14);
    std::set<unsigned> marks;  // Unifont's own list of its zero-advance marks
    std::ifstream list(UnifontMarks);
    for (std::string line; std::getline(list, line);)
        marks.insert(unsigned(std::stoul(line.substr(0, line.find(':')), nullptr, 16)));
    std::size_t same = 0, marksSame = 0, marksInHex = 0;
    std::vector<unsigned> wrong;
    for (unsigned code = 0; code < hex.size(); ++code) {
        if (!hex.isDefined(code)) continue;
        const bool equal = otf.isDefined(code) && otf.record(code) == hex.record(code);
        same += equal;
        if (marks.count(code)) {
            ++marksInHex;
            marksSame += equal;
        } else if (!equal) {
            wrong.push_back(code);
        }
    }
    std::printf("unifont.otf at 16 px: %zu glyphs as in unifont.hex, %zu of its %zu marks\n", same,
                marksSame, marksInHex);
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " glyphs differ:" << FirstCodes(wrong);
    EXPECT_GT(marksSame, marksInHex / 2);
}

TEST(Oracles, TerminusPcfThroughFreeTypeIsPcf2bdfsBdfInEveryLayout) {
    requireFiles({TerminusPcf, "/usr/bin/pcf2bdf", "/usr/bin/bdftopcf"});
    TempDir dir;
    const GlyphTable pcf = ReadFont(TerminusPcf, nullptr);
    EXPECT_EQ(pcf.source.baseline, 12);
    ASSERT_TRUE(run("zcat " + TerminusPcf + " > " + dir.file("ter.pcf")));
    ASSERT_TRUE(run("pcf2bdf -o " + dir.file("ter.bdf") + " " + dir.file("ter.pcf")));
    const GlyphTable bdf = ReadFont(dir.file("ter.bdf"), nullptr);
    EXPECT_GT(pcf.size(), 1000u);
    EXPECT_EQ(differences(pcf, bdf), std::vector<unsigned>{});
    // bdftopcf's byte order, bit order, scan unit and padding: the same glyphs each way. (Its
    // -p8 pads to 8 bytes but declares 1, so that no reader, pcf2bdf neither, reads it right.)
    for (const char* bytes : {"-m", "-l"})
        for (const char* bits : {"-M", "-L"})
            for (const char* unit : {"-u1", "-u2", "-u4"})
                for (const char* pad : {"-p1", "-p2", "-p4"}) {
                    const std::string flags =
                        std::string(bytes) + " " + bits + " " + unit + " " + pad;
                    const std::string out = dir.file("layout.pcf");
                    ASSERT_TRUE(
                        run("bdftopcf " + flags + " -o " + out + " " + dir.file("ter.bdf")));
                    EXPECT_EQ(differences(ReadFont(out, nullptr), pcf), std::vector<unsigned>{})
                        << flags;
                }
}

TEST(Oracles, TerminusOtbTakesItsSixteenPixelStrikeCellForCellThePcf) {
    requireFiles({TerminusPcf, TerminusOtb});
    const GlyphTable otb = ReadFont(TerminusOtb, nullptr);
    const GlyphTable pcf = ReadFont(TerminusPcf, nullptr);
    EXPECT_EQ(otb.source.format, "otb");
    EXPECT_EQ(otb.source.baseline, pcf.source.baseline);
    EXPECT_EQ(differences(otb, pcf), std::vector<unsigned>{});
}

// The oblique Terminus leans past column 7: each of its glyphs whose ink is 8 columns wide or
// less moves into the half cell, its pixels FreeType's strike as they are and on the baseline;
// every glyph that fitted as drawn keeps its cell.
TEST(Oracles, ObliqueTerminusGlyphsMoveIntoTheHalfCellAsTheyAre) {
    const std::string oblique = "/usr/share/fonts/opentype/terminus/terminus-oblique.otb";
    requireFiles({oblique});
    ReadOptions asDrawn;
    asDrawn.fit = false;
    const GlyphTable fitted = ReadFont(oblique, nullptr);
    const GlyphTable drawn = ReadFont(oblique, nullptr, asDrawn);
    ASSERT_TRUE(fitted.source.baseline);
    const FreeTypeDrawer freeType(oblique);
    std::vector<unsigned> changed, unlike, outside;
    std::size_t moved = 0;
    for (unsigned code = 0; code < fitted.size(); ++code) {
        if (drawn.isDefined(code)) {
            if (!fitted.isDefined(code) || fitted.record(code) != drawn.record(code))
                changed.push_back(code);
            continue;
        }
        if (!fitted.isDefined(code)) continue;
        ++moved;
        const DrawnInk expected = freeType.draw(code, 16, 16, *fitted.source.baseline);
        const DrawnInk got = InkOfCell(fitted.record(code));
        if (got.rows != expected.rows || got.top != expected.top) unlike.push_back(code);
        if (LastInkedColumn(fitted.record(code)) > 7) outside.push_back(code);
    }
    EXPECT_EQ(FirstCodes(changed), "");
    EXPECT_EQ(FirstCodes(unlike), "");
    EXPECT_EQ(FirstCodes(outside), "");
    EXPECT_EQ(moved, fitted.report.countOf(ReadReport::Kind::Moved));
    EXPECT_GT(moved, 140u);
}

TEST(Oracles, ATrueTypeFaceReadsTheSameInACollectionAndAsWoffAndWoff2) {
    requireFiles({DejaVuMono, DejaVuSans});
    if (!run("/usr/bin/python3 -c 'import fontTools, brotli'"))
        GTEST_FAIL() << "python3-fonttools missing";
    TempDir dir;
    const std::string script =
        "import sys\n"
        "from fontTools.ttLib import TTFont\n"
        "from fontTools.ttLib.ttCollection import TTCollection\n"
        "mono, sans, out = sys.argv[1:4]\n"
        "c = TTCollection()\n"
        "c.fonts = [TTFont(sans), TTFont(mono)]\n"
        "c.save(out + '/both.ttc')\n"
        "for flavor in ('woff', 'woff2'):\n"
        "    f = TTFont(mono)\n"
        "    f.flavor = flavor\n"
        "    f.save(out + '/mono.' + flavor)\n";
    spit(dir.file("make.py"), script);
    ASSERT_TRUE(run("/usr/bin/python3 " + dir.file("make.py") + " " + DejaVuMono + " " +
                    DejaVuSans + " " + dir.path().string()));
    ReadOptions at14;
    at14.own.set("--size", 14);
    const GlyphTable plain = ReadFont(DejaVuMono, nullptr, at14);
    EXPECT_GT(plain.size(), 0x2000u);
    ReadOptions second = at14;
    second.own.set("--face", 1);
    const GlyphTable inCollection = ReadFont(dir.file("both.ttc"), nullptr, second);
    EXPECT_EQ(differences(inCollection, plain), std::vector<unsigned>{});
    EXPECT_EQ(inCollection.source.details[0].second, "2 (reading 1; --face picks)");
    EXPECT_NE(differences(ReadFont(dir.file("both.ttc"), nullptr, at14), plain).size(), 0u);
    for (const char* flavor : {"woff", "woff2"})
        EXPECT_EQ(
            differences(ReadFont(dir.file(std::string("mono.") + flavor), nullptr, at14), plain),
            std::vector<unsigned>{})
            << flavor;
    ReadOptions collectionEnd = at14;
    collectionEnd.own.set("--face", 2);
    EXPECT_EQ(refusal([&] { ReadFont(dir.file("both.ttc"), nullptr, collectionEnd); }),
              dir.file("both.ttc") + ": no face 2; the file holds 2 faces (0 to 1)");
}

TEST(FreeType, ThresholdAndHintingChangeTheRendering) {
    requireFiles({DejaVuSans});
    // FreeType's own rendering, no glyph drawn again narrower.
    ReadOptions mono, gray, unhinted;
    mono.fit = gray.fit = unhinted.fit = false;
    gray.own.set("--threshold", 128);
    unhinted.own.setFlag("--no-hinting");
    const GlyphTable a = ReadFont(DejaVuSans, nullptr, mono);
    EXPECT_EQ(a.report.notes.front(),
              DejaVuSans +
                  ": rendered at 12 px, the largest size whose ascent and descent fit 16 rows"
                  " (--size sets it)");
    EXPECT_FALSE(differences(a, ReadFont(DejaVuSans, nullptr, gray)).empty());
    EXPECT_FALSE(differences(a, ReadFont(DejaVuSans, nullptr, unhinted)).empty());
    // A higher threshold keeps fewer pixels, never more.
    ReadOptions strict = gray;
    strict.own.set("--threshold", 250);
    const GlyphTable loose = ReadFont(DejaVuSans, nullptr, gray);
    const GlyphTable tight = ReadFont(DejaVuSans, nullptr, strict);
    for (unsigned code : {unsigned('A'), unsigned('o'), 0x416u})
        for (std::size_t i = 0; i < 32; ++i)
            EXPECT_EQ(tight.record(code).bytes[i] & ~loose.record(code).bytes[i], 0) << code;
}

// A cmap may give many codes one glyph (format 13 gives every code one): each code gets that
// glyph's cell, while a glyph whose box is larger than four cells is left out unrendered and
// counted apart, cut or not.
TEST(FreeType, CodesSharingAGlyphShareItsCellAndAHugeGlyphIsLeftOutUnrendered) {
    if (!run("/usr/bin/python3 -c 'import fontTools'")) GTEST_FAIL() << "python3-fonttools missing";
    TempDir dir;
    const std::string script =
        "import sys\n"
        "from fontTools.fontBuilder import FontBuilder\n"
        "from fontTools.pens.ttGlyphPen import TTGlyphPen\n"
        "from fontTools.ttLib.tables._c_m_a_p import CmapSubtable\n"
        "def box(size):\n"
        "    pen = TTGlyphPen(None)\n"
        "    pen.moveTo((1, 0)); pen.lineTo((1, size)); pen.lineTo((size, size))\n"
        "    pen.lineTo((size, 0)); pen.closePath()\n"
        "    return pen.glyph()\n"
        "b = FontBuilder(16, isTTF=True)\n"
        "b.setupGlyphOrder(['.notdef', 'shared', 'huge', 'own'])\n"
        "b.setupCharacterMap({})\n"
        "b.setupGlyf({'.notdef': TTGlyphPen(None).glyph(), 'shared': box(6),\n"
        "             'huge': box(30000), 'own': box(3)})\n"
        "b.setupHorizontalMetrics({g: (8, 1) for g in ('.notdef', 'shared', 'huge', 'own')})\n"
        "b.setupHorizontalHeader(ascent=12, descent=-4)\n"
        "b.setupOS2(sTypoAscender=12, sTypoDescender=-4, usWinAscent=12, usWinDescent=4)\n"
        "b.setupNameTable({'familyName': 'Shared', 'styleName': 'Regular'})\n"
        "b.setupPost()\n"
        "t = CmapSubtable.newSubtable(13)\n"
        "t.platformID, t.platEncID, t.language = 3, 10, 0\n"
        "t.cmap = {c: 'shared' for c in range(0x100, 0x10000)}\n"
        "t.cmap.update({c: 'huge' for c in range(0x41, 0x5B)})\n"
        "t.cmap[0x61] = 'own'\n"
        "b.font['cmap'].tables = [t]\n"
        "b.save(sys.argv[1])\n";
    spit(dir.file("make.py"), script);
    ASSERT_TRUE(run("/usr/bin/python3 " + dir.file("make.py") + " " + dir.file("shared.ttf")));
    const std::string bytes = slurp(dir.file("shared.ttf"));
    ReadOptions at16, cutting;
    at16.own.set("--size", 16);
    cutting.own.set("--size", 16);
    cutting.clip = true;
    for (const ReadOptions& options : {at16, cutting}) {
        const GlyphTable table = named("shared.ttf", [&] { return ReadFreeType(bytes, options); });
        ASSERT_EQ(table.size(), 0x10000u);
        // One cell for the half-width codes, one for the full-width ones, which stand apart
        // on the em box of the ideographs (the shared glyph among them).
        const auto shared = table.record(0x100), sharedWide = table.record(0x4E00);
        EXPECT_NE(shared, velmo::font::SymbolRecord{});
        EXPECT_NE(sharedWide, velmo::font::SymbolRecord{});
        std::vector<unsigned> unlike;
        for (unsigned code = 0x100; code <= 0xFFFF; ++code)
            if (!table.isDefined(code) ||
                table.record(code) !=
                    (velmo::charsets::TextWidthOf(code) == 2 ? sharedWide : shared))
                unlike.push_back(code);
        EXPECT_EQ(FirstCodes(unlike), "") << options.clip;
        EXPECT_TRUE(table.isDefined('a'));
        EXPECT_NE(table.record('a'), shared);
        for (unsigned code = 'A'; code <= 'Z'; ++code) EXPECT_FALSE(table.isDefined(code));
        EXPECT_EQ(table.report.countOf(velmo::glyphs::ReadReport::Kind::NotFitting), 26u);
        EXPECT_EQ(table.report.countOf(velmo::glyphs::ReadReport::Kind::TooLargeToCut), 26u);
        EXPECT_EQ(table.report[velmo::glyphs::ReadReport::Kind::NotFitting].firstCodes.front(),
                  unsigned('A'));
        EXPECT_FALSE(table.report.baselineKeepingAll);
    }
}

// Every PCF of Debian's X11 font packages (xfonts-base, xfonts-terminus, xfonts-intl-*) reads
// through FreeType exactly as pcf2bdf's BDF of it reads through our BDF reader: the same glyphs
// at the same codes on the same baseline, or the same refusal. The 16-dot fonts whose strike
// says it is taller than the cell among them.
// Our BDF of Terminus and pcf2bdf's of the same PCF read the same, in our BDF reader and in
// FreeType's: the same cells on the same baseline (row 12, not the 14 a BDF of ours once said),
// the glyphs 8 wide.
TEST(Oracles, OurBdfOfTerminusReadsAsPcf2bdfsBdf) {
    requireFiles({"/usr/bin/pcf2bdf", TerminusPcf});
    TempDir dir;
    ASSERT_TRUE(run("zcat " + TerminusPcf + " | pcf2bdf -o " + dir.file("theirs.bdf")));
    const GlyphTable pcf = ReadFont(TerminusPcf, nullptr);
    const std::string ours = WriteBdf(pcf);
    EXPECT_NE(ours.find("FONT_ASCENT 12\n"), std::string::npos);
    EXPECT_NE(ours.find("ENCODING 65\nSWIDTH 480 0\nDWIDTH 8 0\n"), std::string::npos);
    const std::string theirs = slurp(dir.file("theirs.bdf"));
    const GlyphTable oursRead = named("ours.bdf", [&] { return ReadBdf(ours); });
    const GlyphTable theirsRead = named("theirs.bdf", [&] { return ReadBdf(theirs); });
    EXPECT_EQ(oursRead.source.baseline, theirsRead.source.baseline);
    EXPECT_EQ(FirstCodes(differences(oursRead, theirsRead)), "");
    const GlyphTable oursByFreeType = named("ours.bdf", [&] { return ReadFreeType(ours, {}); });
    const GlyphTable theirsByFreeType =
        named("theirs.bdf", [&] { return ReadFreeType(theirs, {}); });
    EXPECT_EQ(oursByFreeType.source.baseline, theirsByFreeType.source.baseline);
    EXPECT_EQ(FirstCodes(differences(oursByFreeType, theirsByFreeType)), "");
    EXPECT_EQ(FirstCodes(differences(oursByFreeType, pcf)), "");
}

TEST(Oracles, EveryX11PcfReadsAsItsPcf2bdfBdf) {
    requireFiles({"/usr/bin/pcf2bdf", "/usr/share/fonts/X11/misc/6x13.pcf.gz", TerminusPcf,
                  "/usr/share/fonts/X11/misc/j90-16.pcf.gz"});
    TempDir dir;
    std::vector<std::string> fonts;
    for (const auto& entry : std::filesystem::directory_iterator("/usr/share/fonts/X11/misc"))
        if (entry.path().string().ends_with(".pcf.gz")) fonts.push_back(entry.path().string());
    std::sort(fonts.begin(), fonts.end());
    ASSERT_GT(fonts.size(), 300u);
    std::size_t read = 0;
    for (const std::string& font : fonts) {
        const std::string bdf = dir.file("font.bdf");
        ASSERT_TRUE(run("zcat " + font + " | pcf2bdf -o " + bdf)) << font;
        std::string pcfRefusal, bdfRefusal;
        GlyphTable pcf, fromBdf;
        try {
            pcf = ReadFont(font, nullptr);
        } catch (const FormatError& error) {
            pcfRefusal = error.reason();
        }
        try {
            fromBdf = ReadFont(bdf, nullptr);
        } catch (const FormatError& error) {
            bdfRefusal = error.reason();
        }
        EXPECT_EQ(pcfRefusal, bdfRefusal) << font;
        if (!pcfRefusal.empty() || !bdfRefusal.empty()) continue;
        ++read;
        EXPECT_EQ(pcf.source.baseline, fromBdf.source.baseline) << font;
        EXPECT_EQ(FirstCodes(differences(pcf, fromBdf)), "") << font;
    }
    EXPECT_GT(read, 250u);
}

// DejaVu Sans at 12 px: every letter of ASCII and Latin-1 is kept, in the half cell. 'J',
// drawn from left of the pen, moves right by the least; 'M', 'W', 'm' and 'Ж' are FreeType's
// own renderings at the largest width whose ink fits 8 columns (narrower than drawn where the
// ink is wider), on the same baseline. --no-fit leaves FreeType's rendering as it is, 'J' left out.
TEST(FreeType, HalfWidthLettersAreMovedOrNarrowedIntoTheHalfCell) {
    requireFiles({DejaVuSans});
    ReadOptions asDrawn;
    asDrawn.fit = false;
    const GlyphTable fitted = ReadFont(DejaVuSans, nullptr);
    const GlyphTable drawn = ReadFont(DejaVuSans, nullptr, asDrawn);
    ASSERT_TRUE(fitted.source.baseline);
    const int baseline = *fitted.source.baseline;
    std::vector<unsigned> missing, wide;
    for (unsigned code = 0x21; code <= 0xFF; ++code) {
        if (code >= 0x7F && code < 0xA1) continue;
        if (!fitted.isDefined(code))
            missing.push_back(code);
        else if (LastInkedColumn(fitted.record(code)) > 7)
            wide.push_back(code);
    }
    EXPECT_EQ(FirstCodes(missing), "");
    EXPECT_EQ(FirstCodes(wide), "");
    EXPECT_EQ(fitted.report[ReadReport::Kind::Moved].firstCodes.size(), 8u);
    EXPECT_FALSE(drawn.isDefined('J'));
    EXPECT_EQ(drawn.report.countOf(ReadReport::Kind::Moved) +
                  drawn.report.countOf(ReadReport::Kind::Narrowed),
              0u);
    const FreeTypeDrawer freeType(DejaVuSans);
    const DrawnInk j = InkOfCell(fitted.record('J'));
    EXPECT_EQ(j.rows, freeType.draw('J', 12, 12, baseline).rows);
    // Letters, each narrowed to the largest width whose ink fits 7 columns (one left blank
    // between letters) and keeps the rows it takes at 12 px.
    for (const unsigned code : {unsigned('M'), unsigned('W'), unsigned('m'), 0x416u}) {
        const DrawnInk full = freeType.draw(code, 12, 12, baseline);
        DrawnInk expected;
        for (int width = 11; width > 0; --width) {
            expected = freeType.draw(code, width, 12, baseline);
            if (!expected.rows.empty() && expected.width() <= 7 && expected.top == full.top &&
                expected.rows.size() == full.rows.size())
                break;
        }
        const DrawnInk got = InkOfCell(fitted.record(code));
        EXPECT_EQ(got.rows, expected.rows) << code;
        EXPECT_EQ(got.top, expected.top) << code;
    }
    EXPECT_GE(fitted.report.countOf(ReadReport::Kind::Narrowed), 4u);
}
