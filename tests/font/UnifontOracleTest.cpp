/*
 * Uses GNU Unifont as an oracle. Its hex glyphs are packed into a record file and loaded into a
 * SymbolAtlas. Every pixel of all 65536 codes is then compared with the hex data. Finally the
 * atlas is saved again and must match the loaded file byte for byte.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "font/FontFile.h"
#include "support/TestFiles.h"
#include "support/UnifontHex.h"

using namespace velmo::font;
using namespace velmo::testing;

TEST(UnifontOracle, EveryDecodedPixelMatchesUnifontAndTheFontSavesBackIdentically) {
    ASSERT_TRUE(std::filesystem::exists(UnifontHexPath))
        << UnifontHexPath << " is missing: run scripts/setup.sh (Debian package unifont)";
    const auto glyphs = readUnifontHex();
    ASSERT_GT(glyphs.size(), 50000u);
    const auto bytes = unifontRecordFile(glyphs);
    TempDir dir;
    writeBytes(dir.file("UNIFONT.FOT"), bytes);

    auto atlas = std::make_unique<SymbolAtlas>();
    LoadFontFile(dir.file("UNIFONT.FOT"), *atlas);
    ASSERT_EQ(atlas->SymbolCount, 65536);
    int mismatches = 0;
    for (unsigned code = 0; code < 65536; ++code) {
        const auto found = glyphs.find(code);
        const PixelPosition at = cellOrigin(SymbolCode(code));
        for (int row = 0; row < 16; ++row)
            for (int column = 0; column < 16; ++column) {
                // A code the hex file does not define must decode to clear pixels. BitColors is
                // indexed by the expected bit.
                const bool set = found != glyphs.end() && unifontPixel(found->second, column, row);
                // Only the first five mismatches are reported. Every mismatch is still counted for
                // the check after the loop.
                if (atlas->bitmap().getPixelS(at.x + column, at.y + row) != BitColors[set] &&
                    mismatches++ < 5)
                    ADD_FAILURE() << "U+" << std::hex << code << " column " << column << " row "
                                  << row;
            }
    }
    EXPECT_EQ(mismatches, 0);

    SaveFontFile(dir.file("BACK.FOT"), *atlas);
    EXPECT_EQ(readBytes(dir.file("BACK.FOT")), bytes);
}
