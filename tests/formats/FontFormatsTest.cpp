/*
 * Checks the format registry and the generic ReadFont and WriteFont paths. It covers finding a
 * format by file name, content or its own name, and a failed write that leaves no file behind. It
 * also covers codes past a table's last code, which are counted in the read report instead of
 * stored. Finally it checks that --shift, clipping and baselines work alike across readers, and
 * that every writer's output reads back as the same glyphs.
 */
#include <gtest/gtest.h>

#include "font/InOutError.h"
#include "formats/Bdf.h"
#include "formats/FontFormats.h"
#include "formats/InMemory.h"
#include "formats/PngSheet.h"
#include "formats/Psf2.h"
#include "formats/RecordFiles.h"
#include "formats/UnifontHex.h"
#include "support/FormatFixtures.h"
#include "support/Refusal.h"
#include "support/TestFiles.h"

using namespace velmo::formats;
using namespace velmo::glyphs;
using namespace velmo::testing;

// The extension decides a name's format whatever its case, and a directory's extension does not
// count. Content is known by a hex line or the PSF2 magic, but record files have neither. So
// ReadFont refuses the file named FONT with FormatError until RecordsFormat is passed.
TEST(Formats, AreKnownByNameExtensionOrContent) {
    EXPECT_EQ(FormatOfName("x/FONT.FOT"), &RecordsFormat);
    EXPECT_EQ(FormatOfName("font.tcc"), &RecordsFormat);
    EXPECT_EQ(FormatOfName("u.HEX"), &HexFormat);
    EXPECT_EQ(FormatOfName("c.psfu"), &Psf2Format);
    EXPECT_FALSE(FormatOfName("a.dir/FONT"));
    EXPECT_EQ(FormatOfContent("0041:0000183C4242427E4242000000000000\n"), &HexFormat);
    EXPECT_EQ(FormatOfContent(std::string("\x72\xB5\x4A\x86", 4)), &Psf2Format);
    EXPECT_FALSE(FormatOfContent(std::string(64, '\0'))) << "record files have no signature";
    EXPECT_EQ(FormatNamed("TCC"), &RecordsFormat);
    EXPECT_FALSE(FormatNamed("bmp"));

    TempDir dir;
    writeBytes(dir.file("FONT"), patternedFont(3));
    EXPECT_THROW(ReadFont(dir.file("FONT"), nullptr), FormatError);
    EXPECT_EQ(ReadFont(dir.file("FONT"), &RecordsFormat).size(), 3u);
}

TEST(Formats, WritingGoesThroughTheSafeSave) {
    TempDir dir;
    GlyphTable table;
    table.define(5) = glyph(Wide);
    WriteFont(dir.file("OUT.FOT"), table, &RecordsFormat, {});
    const auto bytes = readBytes(dir.file("OUT.FOT"));
    // One glyph at code 5 yields six 32-byte records, codes 0 to 5, so every code below the last
    // defined one takes a record.
    ASSERT_EQ(bytes.size(), 6u * 32);
    EXPECT_EQ(ReadFont(dir.file("OUT.FOT"), nullptr).record(5), glyph(Wide));
    EXPECT_THROW(WriteFont(dir.file("none/OUT.FOT"), table, &RecordsFormat, {}),
                 velmo::font::EInOutError);
    // After the failed write into a missing directory only OUT.FOT remains, so nothing
    // half-written is left.
    EXPECT_EQ(dir.names().size(), 1u);
}

TEST(Formats, GlyphsBeyondTheFontAreCountedAsLeftOut) {
    const std::string hex =
        "0041:0000183C4242427E4242000000000000\n"
        "1F600:0000183C4242427E4242000000000000\n";
    EXPECT_EQ(ReadInMemory(hex, &HexFormat, "t.hex")
                  .report.countOf(velmo::glyphs::ReadReport::Kind::BeyondLastCode),
              1u);

    GlyphTable one;
    one.define(0x41) = glyph(Narrow);
    const std::string psf = WritePsf2(one);
    // The 32-byte PSF2 header and the one 32-byte bitmap come first; the glyph's Unicode entry
    // then holds A and ends with the 0xFF separator.
    ASSERT_EQ(psf.substr(32 + 32), "A\xFF");
    // The glyph stands for A and for U+1F600 (UTF-8 F0 9F 98 80).
    const GlyphTable twoCodes =
        named("t.psf", [&] { return ReadPsf2(psf.substr(0, 64) + "A\xF0\x9F\x98\x80\xFF"); });
    EXPECT_EQ(twoCodes.report.countOf(velmo::glyphs::ReadReport::Kind::BeyondLastCode), 1u);
    EXPECT_EQ(twoCodes.record(0x41), glyph(Narrow));

    const auto bdfWithSecondCode = [](const std::string& encoding) {
        std::string text = SmallBdf;
        // 11 is the length of "ENCODING 95", so that whole code is swapped.
        text.replace(text.find("ENCODING 95"), 11, "ENCODING " + encoding);
        return named("t.bdf", [&] { return ReadBdf(text); });
    };
    const GlyphTable beyond = bdfWithSecondCode("128512");
    EXPECT_EQ(beyond.report.countOf(velmo::glyphs::ReadReport::Kind::BeyondLastCode), 1u);
    // The glyph sent past the range does not grow the table, which still ends after code 0x41.
    EXPECT_EQ(beyond.size(), 0x42u);
    const GlyphTable unencoded = bdfWithSecondCode("-1");
    EXPECT_EQ(unencoded.report.countOf(velmo::glyphs::ReadReport::Kind::BeyondLastCode), 0u)
        << "a glyph without a code is not one beyond the font";
    EXPECT_EQ(unencoded.size(), 0x42u);
    EXPECT_EQ(named("t.bdf", [&] { return ReadBdf(SmallBdf); })
                  .report.countOf(velmo::glyphs::ReadReport::Kind::BeyondLastCode),
              0u);
}

// Every reader takes --shift; the formats whose glyphs sit in the cell as they are move them
// whole, leave out (or cut) one whose ink would leave the cell, and carry their baseline along:
// hex has Unifont's, row 14, and a baseline given stands for a font's own.
TEST(Formats, EveryFormatShiftsAndKnowsItsBaseline) {
    GlyphTable font;
    // A's ink is on row 1 and B's on row 15, the last of these 16 rows. A shift of one therefore
    // moves A to row 2 and pushes B's ink out of the cell.
    font.define(0x41) = glyph({"", "#"});
    font.define(0x42) = glyph({"", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "##"});
    TempDir dir;
    WriteFont(dir.file("F.hex"), font, &HexFormat, {});
    WriteFont(dir.file("F.FOT"), font, &RecordsFormat, {});
    WriteFont(dir.file("F.psf"), font, &Psf2Format, {});
    WriteFont(dir.file("F.png"), font, &PngFormat, {});
    const struct {
        std::string file;
        std::optional<int> baseline;
    } cases[] = {
        {"F.hex", 14}, {"F.FOT", std::nullopt}, {"F.psf", std::nullopt}, {"F.png", std::nullopt}};
    for (const auto& c : cases) {
        const std::string path = dir.file(c.file);
        EXPECT_EQ(ReadFont(path, nullptr).source.baseline, c.baseline) << c.file;
        ReadOptions down;
        down.shift = 1;
        const GlyphTable shifted = ReadFont(path, nullptr, down);
        EXPECT_EQ(shifted.records().at(0x41), glyph({"", "", "#"})) << c.file;
        EXPECT_FALSE(shifted.isDefined(0x42)) << c.file << ": left out for a fallback";
        EXPECT_EQ(shifted.report.countOf(velmo::glyphs::ReadReport::Kind::NotFitting), 1u)
            << c.file;
        // Hex's baseline follows the glyphs, 14 + 1 = 15; the other formats still report none.
        EXPECT_EQ(shifted.source.baseline, c.baseline ? std::optional(15) : std::nullopt);
        // With clip set, B stays defined but loses its only inked row, and the baseline 9 given
        // here becomes 9 + 1 = 10.
        down.clip = true;
        down.baseline = 9;
        const GlyphTable cut = ReadFont(path, nullptr, down);
        EXPECT_EQ(cut.records().at(0x42), velmo::font::SymbolRecord{}) << c.file;
        EXPECT_TRUE(cut.isDefined(0x42)) << c.file;
        EXPECT_EQ(cut.source.baseline, 10) << c.file << ": the baseline given, moved";
    }
}

// Every format the table writes reads back what it wrote: the same glyphs at the same codes,
// and ink nowhere else.
TEST(Formats, EveryWrittenFormatReadsBackWhatItWrote) {
    GlyphTable table;
    table.define('A') = glyph(Narrow);
    table.define(0x42F) = glyph(Wide);
    // This code is defined but blank, so each writer must keep 0x20 apart from codes it never had.
    table.define(0x20);  // blank, defined
    TempDir dir;
    std::size_t written = 0;
    for (const Format format : FormatTable()) {
        if (!format->write) continue;
        ++written;
        const std::string name(NameOf(format));
        const std::string path = dir.file("font." + std::string(format->extensions.front()));
        WriteFont(path, table, format, {});
        const GlyphTable back = ReadFont(path, format);
        EXPECT_EQ(back.source.format, name);
        for (const unsigned code : {0x20u, 0x41u, 0x42Fu}) {
            EXPECT_TRUE(back.isDefined(code)) << name << " " << code;
            if (back.isDefined(code)) {
                EXPECT_EQ(back.record(code), table.record(code)) << name;
            }
        }
        // Any code a writer filled in, such as those between 0x41 and 0x42F, must come back blank.
        for (unsigned code = 0; code < back.size(); ++code) {
            if (code == 'A' || code == 0x42F) continue;
            EXPECT_EQ(back.record(code), velmo::font::SymbolRecord{}) << name << " " << code;
        }
    }
    // Eight formats in the table can write, so adding a writer means raising this count.
    EXPECT_EQ(written, 8u);
}
