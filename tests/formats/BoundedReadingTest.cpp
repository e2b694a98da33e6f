// Hostile files that look valid: every reader ends soon, and keeps little more than its input.

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "MemoryBudget.h"
#include "formats/Bdf.h"
#include "formats/FontFormats.h"
#include "formats/Psf2.h"
#include "formats/UnifontHex.h"
#include "support/Refusal.h"
#include "support/TestFiles.h"

using namespace velmo::formats;
using namespace velmo::glyphs;
using namespace velmo::testing;

namespace {

std::string writeFile(const TempDir& dir, const std::string& name, const std::string& content) {
    writeBytes(dir.file(name), {content.begin(), content.end()});
    return dir.file(name);
}

const std::string HexA = "0041:0000183C4242427E4242000000000000\n";

}  // namespace

TEST(BoundedHex, ALineLongerThanAnyGlyphIsRefusedAsSoonAsItIsSeen) {
    // Given as the start of a file whose rest is still to come: no line end has been seen, yet
    // the line is already too long to be valid, so it is neither waited for nor kept.
    const std::pair<std::string, std::string> cases[] = {
        {"0041:" + std::string(69, '0'),
         "t.hex:1: glyph 0041 has more than 64 hex digits; expected 32 (8 wide) or 64 (16 wide)"},
        {HexA + std::string(74, '0'), "t.hex:2: expected CODE:DIGITS, found '" +
                                          std::string(40, '0') +
                                          "' in a line longer than 73 characters"},
        {HexA + "\n" + std::string(1 << 20, 'x'), "t.hex:3: expected CODE:DIGITS, found '" +
                                                      std::string(40, 'x') +
                                                      "' in a line longer than 73 characters"},
    };
    for (const auto& [text, message] : cases)
        EXPECT_EQ(refusal([&] { named("t.hex", [&] { return HexReader().read(text, false); }); }),
                  message);

    // The longest valid line, 8 code digits and 64 glyph digits, still waits for its end, and
    // reads with a CR LF wherever the text is split.
    const std::string longest = "0001F600:" + std::string(64, 'F');
    HexReader waiting;
    EXPECT_EQ(waiting.read(HexA + longest, false), HexA.size());
    const std::string text = HexA + longest + "\r\n" + HexA;
    for (std::size_t at = 0; at <= text.size(); ++at) {
        HexReader reader;
        const std::size_t used = reader.read(std::string_view(text).substr(0, at), false);
        reader.read(std::string_view(text).substr(used), true);
        EXPECT_EQ(reader.table().report.countOf(velmo::glyphs::ReadReport::Kind::BeyondLastCode),
                  1u)
            << "split at " << at;
        EXPECT_TRUE(reader.table().isDefined(0x41)) << "split at " << at;
    }
}

TEST(BoundedHex, AHugeLineInAFileIsRefusedWithItsLineNumber) {
    TempDir dir;
    const std::string path =
        writeFile(dir, "big.hex", HexA + HexA + std::string(std::size_t(8) << 20, '0') + "\n");
    EXPECT_EQ(refusal([&] { ReadFont(path, nullptr); }),
              path + ":3: expected CODE:DIGITS, found '" + std::string(40, '0') +
                  "' in a line longer than 73 characters");
}

namespace {

// A PSF2 font of count glyphs of 1 x 1 pixel, glyph i set when set(i); with codes, a Unicode
// table follows in which only the last glyph has a code, 'A'.
std::string tinyGlyphPsf2(std::uint32_t count, bool codes) {
    std::string bytes("\x72\xB5\x4A\x86", 4);
    for (const std::uint32_t word : {0u, 32u, codes ? 1u : 0u, count, 1u, 1u, 1u})
        for (int i = 0; i < 4; ++i) bytes += char((word >> (8 * i)) & 0xFF);
    bytes.append(count, '\0');
    bytes.back() = char(0x80);
    if (codes) {
        bytes.append(count - 1, char(0xFF));
        bytes += "A\xFF";
    }
    return bytes;
}

constexpr std::size_t MiB = std::size_t(1) << 20;

}  // namespace

TEST(BoundedPsf2, MillionsOfTinyGlyphsCostOnlyTheCodesKept) {
    if (!MemoryBudgetsWork) GTEST_SKIP() << "no address-space limit under AddressSanitizer";
    // Four million glyphs of 4 MiB would take 128 MiB as records; 64 MiB beyond the file's
    // own size is more than enough for the 65536 records that can be kept.
    constexpr std::uint32_t Count = 4u << 20;
    TempDir dir;
    const std::string plain = writeFile(dir, "plain.psf", tinyGlyphPsf2(Count, false));
    const std::string coded = writeFile(dir, "coded.psf", tinyGlyphPsf2(Count, true));
    EXPECT_EQ(withinMemoryBudget(64 * MiB,
                                 [&] {
                                     const GlyphTable table = ReadFont(plain, nullptr);
                                     return table.size() == 0x10000 &&
                                            table.report.countOf(
                                                velmo::glyphs::ReadReport::Kind::BeyondLastCode) ==
                                                Count - 0x10000 &&
                                            table.record(0xFFFF) == velmo::font::SymbolRecord{};
                                 }),
              "ok");
    EXPECT_EQ(withinMemoryBudget(64 * MiB,
                                 [&] {
                                     const GlyphTable table = ReadFont(coded, nullptr);
                                     velmo::font::SymbolRecord dot;
                                     dot.setPixel(0, 0);
                                     return table.size() == 0x42 && table.isDefined(0x41) &&
                                            !table.isDefined(0x40) && table.record(0x41) == dot;
                                 }),
              "ok");
}

namespace {

const std::string SmallBdf =
    "STARTFONT 2.1\n"
    "FONTBOUNDINGBOX 8 16 0 -2\n"
    "STARTPROPERTIES 1\nFONT_ASCENT 14\nENDPROPERTIES\n"
    "CHARS 1\n"
    "STARTCHAR dot\nENCODING 65\nBBX 1 1 0 0\nBITMAP\n80\nENDCHAR\n"
    "ENDFONT\n";

// SmallBdf with a line put in before its n-th line.
std::string withLine(const std::string& line, int n) {
    std::string text = SmallBdf;
    std::size_t at = 0;
    for (int i = 1; i < n; ++i) at = text.find('\n', at) + 1;
    return text.insert(at, line + "\n");
}

// A record with only the pixel at (x, y).
velmo::font::SymbolRecord dotAt(int x, int y) {
    velmo::font::SymbolRecord record;
    record.setPixel(x, y);
    return record;
}

}  // namespace

TEST(BoundedBdf, LongLinesAndNonFontsCostNoMoreThanTheFile) {
    if (!MemoryBudgetsWork) GTEST_SKIP() << "no address-space limit under AddressSanitizer";
    // Split into words, the 4 million words of the comment would take 128 MiB or more, and the
    // 32 MiB of zeros four times their size.
    std::string manyWords;
    for (int i = 0; i < 4 << 20; ++i) manyWords += "a ";
    TempDir dir;
    const std::string comment = writeFile(dir, "comment.bdf", withLine("COMMENT " + manyWords, 2));
    const std::string inGlyph = writeFile(dir, "glyph.bdf", withLine("SWIDTH " + manyWords, 9));
    const std::string zeros = writeFile(dir, "zeros", std::string(32 * MiB, '\0'));
    for (const std::string& path : {comment, inGlyph})
        EXPECT_EQ(withinMemoryBudget(
                      64 * MiB,
                      [&] { return ReadFont(path, nullptr).records().at(0x41) == dotAt(0, 13); }),
                  "ok")
            << path;
    EXPECT_EQ(withinMemoryBudget(64 * MiB,
                                 [&] {
                                     return refusal([&] { ReadFont(zeros, &BdfFormat); }) ==
                                            zeros + ":1: expected STARTFONT: not a BDF font";
                                 }),
              "ok");
}

TEST(BoundedBdf, MagnitudesNoFontHasAreRefusedBeforeAnyArithmetic) {
    const std::string bigBox = "FONTBOUNDINGBOX 16 2147483647 0 2147483647";
    std::string noAscent = SmallBdf;
    noAscent.replace(noAscent.find("FONTBOUNDINGBOX 8 16 0 -2"), 25, bigBox);
    noAscent.erase(noAscent.find("FONT_ASCENT 14\n"), 15);
    const auto withBox = [](const std::string& box) {
        std::string text = SmallBdf;
        return text.replace(text.find("BBX 1 1 0 0"), 11, box);
    };
    const std::pair<std::string, std::string> cases[] = {
        {withBox("BBX 1 1 0 2147483647"), "s.bdf:9: BBX value 2147483647 is outside -1024 to 1024"},
        {withBox("BBX 1 1 -2147483648 0"),
         "s.bdf:9: BBX value -2147483648 is outside -1024 to 1024"},
        {withBox("BBX 1 1 0 -1025"), "s.bdf:9: BBX value -1025 is outside -1024 to 1024"},
        {withBox("BBX 1 1 0 99999999999"),
         "s.bdf:9: BBX value 99999999999 is outside -1024 to 1024"},
        {noAscent, "s.bdf:2: FONTBOUNDINGBOX value 2147483647 is outside -1024 to 1024"},
        {withLine("FONT_ASCENT 4096", 3),
         "s.bdf:3: FONT_ASCENT value 4096 is outside -1024 to 1024"},
        {withBox("BBX 1 1 0 x"), "s.bdf:9: 'x' is no number in BBX"},
        {withBox("BBX 1 1 0 99999999999x"), "s.bdf:9: '99999999999x' is no number in BBX"},
        {withBox("BBX 1 1 0"), "s.bdf:9: BBX needs 4 numbers"},
    };
    for (const auto& [text, message] : cases)
        EXPECT_EQ(refusal([&] { named("s.bdf", [&] { return ReadBdf(text); }); }), message);

    // Far outside the cell, by its box or by a baseline of any int, a glyph is only left out.
    const std::string far = withBox("BBX 1 1 1024 1024");
    EXPECT_FALSE(named("s.bdf", [&] { return ReadBdf(far); }).isDefined(0x41));
    EXPECT_EQ(named("s.bdf", [&] { return ReadBdf(far); })
                  .report.countOf(velmo::glyphs::ReadReport::Kind::NotFitting),
              1u);
    for (const int baseline : {INT_MIN, INT_MAX}) {
        BdfReadOptions extreme;
        extreme.baseline = baseline;
        EXPECT_FALSE(named("s.bdf", [&] { return ReadBdf(far, extreme); }).isDefined(0x41));
        extreme.clip = true;
        EXPECT_EQ(named("s.bdf", [&] { return ReadBdf(far, extreme); }).records().at(0x41),
                  velmo::font::SymbolRecord{});
    }

    // A box taller than the cell, as many real fonts declare, is the placement rule's to judge:
    // it reads while its set pixels fit.
    std::string rows = "00\n00\n80\n";
    for (int row = 3; row < 20; ++row) rows += "00\n";
    std::string tall = withBox("BBX 8 20 0 -4");
    tall.replace(tall.find("80\n"), 3, rows);
    EXPECT_EQ(named("s.bdf", [&] { return ReadBdf(tall); }).records().at(0x41), dotAt(0, 0));
}
