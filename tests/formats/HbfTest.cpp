// HBF: a header written here, its bitmap files beside it; codes in GB 2312 through iconv.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "formats/FontFormats.h"
#include "formats/Hbf.h"
#include "support/Refusal.h"
#include "support/TestFiles.h"

using namespace velmo::formats;
using namespace velmo::glyphs;
using namespace velmo::testing;

namespace {

// A 16 x 16 GB 2312 font: 啊 and 阿 (0xB0A1, 0xB0A2) from one file, 一 (0xD2BB) from another
// at an offset; the second bytes run 0xA1 to 0xFE, so 0xB0FF to 0xB1A0 take no glyph.
std::string header(const std::string& second = "one.16") {
    return "HBF_START_FONT 1.1\n"
           "HBF_CODE_SCHEME GB2312-1980\n"
           "FONT -test-song-medium-r-normal--16-160-72-72-c-160-gb2312.1980-0\n"
           "HBF_BITMAP_BOUNDING_BOX 16 16 0 -2\n"
           "FONTBOUNDINGBOX 16 16 0 -2\n"
           "HBF_START_BYTE_2_RANGES 1\n"
           "HBF_BYTE_2_RANGE 0xA1-0xFE\n"
           "HBF_END_BYTE_2_RANGES\n"
           "HBF_START_CODE_RANGES 2\n"
           "HBF_CODE_RANGE 0xB0A1-0xB0A2 level1.16 0\n"
           "HBF_CODE_RANGE 0xD2BB-0xD2BB " +
           second +
           " 64\n"
           "HBF_END_CODE_RANGES\n"
           "HBF_END_FONT\n";
}

// Glyph k: every row the bytes k + 1, k + 1.
std::string glyphBytes(unsigned k) {
    std::string rows;
    for (int row = 0; row < 16; ++row) rows += std::string(2, char(k + 1));
    return rows;
}

velmo::font::SymbolRecord cellOf(unsigned k) {
    velmo::font::SymbolRecord record;
    for (int row = 0; row < 16; ++row)
        for (int column = 0; column < 16; ++column)
            if ((k + 1) >> (7 - column % 8) & 1) record.setPixel(column, row);
    return record;
}

}  // namespace

TEST(Hbf, ReadsItsCodeRangesFromTheBitmapFilesBesideIt) {
    TempDir dir;
    spit(dir.file("song.hbf"), header());
    spit(dir.file("level1.16"), glyphBytes(0) + glyphBytes(1));
    spit(dir.file("one.16"), std::string(64, '\0') + glyphBytes(2));
    const GlyphTable table = ReadFont(dir.file("song.hbf"), std::nullopt);
    EXPECT_EQ(table.source.format, "hbf");
    for (const auto& [code, k] :
         {std::pair{0x554Au, 0u}, std::pair{0x963Fu, 1u}, std::pair{0x4E00u, 2u}}) {  // 啊 阿 一
        ASSERT_TRUE(table.isDefined(code)) << code;
        EXPECT_EQ(table.records[code], cellOf(k)) << code;
    }
    EXPECT_EQ(table.source.glyphCount, 3u);
    EXPECT_EQ(table.widthOf(0x4E00), GlyphTable::Width::Full);
}

// A header reaches no file outside its own folder; a file cut short or missing is said by name.
TEST(Hbf, RefusesPathsAndBitmapFilesCutShort) {
    TempDir dir;
    spit(dir.file("level1.16"), glyphBytes(0) + glyphBytes(1));
    spit(dir.file("one.16"), std::string(64, '\0'));
    const std::map<std::string, std::string> cases = {
        {"../one.16", "the bitmap file '../one.16' is a path"},
        {"/etc/passwd", "the bitmap file '/etc/passwd' is a path"},
        {"one.16", "the bitmap file one.16 ends before the glyph of 0xD2BB"},
        {"none.16", "its bitmap file none.16: "},
    };
    for (const auto& [file, message] : cases) {
        spit(dir.file("song.hbf"), header(file));
        const std::string refused = refusal([&] { ReadFont(dir.file("song.hbf"), std::nullopt); });
        EXPECT_NE(refused.find(message), std::string::npos) << refused;
    }
    std::string noScheme = header();
    noScheme.replace(noScheme.find("GB2312-1980"), 11, "CNS11643-1");
    spit(dir.file("cns.hbf"), noScheme);
    EXPECT_NE(refusal([&] {
                  ReadFont(dir.file("cns.hbf"), std::nullopt);
              }).find("code scheme 'CNS11643-1' has no character set here; give --charset"),
              std::string::npos);
}
