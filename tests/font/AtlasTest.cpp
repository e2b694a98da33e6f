/*
 * Checks the atlas that lays out one 16 by 16 cell per 16-bit symbol code: the code-to-cell
 * geometry, the grey it starts as, and that this grey is lazy, so a new atlas leaves the memory
 * past the rows it shows unfaulted. It also checks that clearing a run of codes touches only their
 * cells, and the percentage that ProgressValue rounds half to even.
 */
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "font/FontFile.h"
#include "font/SymbolAtlas.h"

using namespace velmo::font;

// Each row holds 16 cells: x is the low nibble times 16 and y is the rest of the code, so 0x00E9
// lands at (9 * 16, 0xE0) = (144, 224).
TEST(AtlasGeometry, CodesAndCells) {
    struct Case {
        SymbolCode code;
        int x0, y0;
    };
    const Case cases[] = {{0x0000, 0, 0},     {0x000F, 240, 0}, {0x0010, 0, 16},
                          {0x00E9, 144, 224}, {0x0100, 0, 256}, {0xFFFF, 240, 65520}};
    for (const Case& c : cases) {
        EXPECT_EQ(cellOrigin(c.code), (PixelPosition{c.x0, c.y0})) << c.code;
        EXPECT_EQ(codeOfCell(cellOf(c.code)), c.code);
        EXPECT_EQ(cellOrigin(c.code).y, c.code & 0xFFF0);
    }
}

TEST(SymbolAtlas, StartsGreyWithNoFont) {
    SymbolAtlas atlas;
    const Bitmap32& bitmap = atlas.bitmap();
    EXPECT_EQ(bitmap.width(), 256);
    EXPECT_EQ(bitmap.height(), 65536);
    EXPECT_EQ(bitmap.getPixelS(0, 0), BackgroundColor);
    EXPECT_EQ(bitmap.getPixelS(255, 65535), BackgroundColor);
    // Row 65536 is one past the last row, and a read there gives 0 rather than grey.
    EXPECT_EQ(bitmap.getPixelS(0, 65536), 0u);
    // A count of -1 means no font, and isLoaded(n) holds only for n below SymbolCount.
    EXPECT_EQ(atlas.SymbolCount, -1);
    EXPECT_FALSE(atlas.isLoaded(0));
    atlas.SymbolCount = 0;
    EXPECT_FALSE(atlas.isLoaded(0));
    atlas.SymbolCount = 100;
    EXPECT_TRUE(atlas.isLoaded(99));
    EXPECT_FALSE(atlas.isLoaded(100));
}

namespace {

// Counts the resident pages under [begin, begin + bytes) by rounding begin down to its page. With
// 4096-byte pages, begin 0x1010 and 0x2000 bytes span 0x1000 to 0x3010, so 3 pages. A failing
// mincore gives a huge count, so the test fails.
std::size_t residentPages(const void* begin, std::size_t bytes) {
    const auto page = std::uintptr_t(::sysconf(_SC_PAGESIZE));
    const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(begin) & ~(page - 1);
    const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(begin) + bytes;
    std::vector<unsigned char> resident((end - first + page - 1) / page);
    if (::mincore(reinterpret_cast<void*>(first), end - first, resident.data()) != 0) return ~0u;
    return std::size_t(
        std::count_if(resident.begin(), resident.end(), [](unsigned char r) { return r & 1; }));
}

}  // namespace

// Until the first load only the rows on screen are read: a new atlas writes, and faults in,
// none of the others.
TEST(SymbolAtlas, IsGreyWithoutWritingItsMemory) {
    SymbolAtlas atlas;
    const Bitmap32& bitmap = atlas.bitmap();
    const Color32* shown = bitmap.scanLines(0, 240);
    EXPECT_EQ(shown[0], BackgroundColor);
    EXPECT_EQ(shown[239 * AtlasWidth + 255], BackgroundColor);
    // Past the first 4 MiB (a large page or two around the rows shown).
    const std::size_t skipped = std::size_t(4096) * AtlasWidth;
    EXPECT_EQ(residentPages(shown + skipped,
                            (std::size_t(AtlasHeight) * AtlasWidth - skipped) * sizeof(Color32)),
              0u);
    // This read comes after the count, so it cannot fault in a page before the count is taken.
    EXPECT_EQ(bitmap.getPixelS(17, 40000), BackgroundColor);
}

TEST(SymbolAtlas, ClearCellsTouchesOnlyThoseCells) {
    SymbolAtlas atlas;
    atlas.bitmap().clear(White);
    // The range is half-open: codes 13 to 15 of row 0, rows 1 and 2 whole, then 48 and 49 of row
    // 3.
    atlas.clearCells(13, 50);  // a partial row, two whole rows and a partial row
    for (int code = 0; code < 64; ++code) {
        const PixelPosition at = cellOrigin(SymbolCode(code));
        const Color32 expected = code >= 13 && code < 50 ? BackgroundColor : White;
        EXPECT_EQ(atlas.bitmap().getPixelS(at.x, at.y), expected) << code;
        EXPECT_EQ(atlas.bitmap().getPixelS(at.x + 15, at.y + 15), expected) << code;
    }
}

TEST(Progress, RoundsHalvesToEven) {
    struct Case {
        int count;
        std::vector<int> values;
    };
    // Halves go to the even neighbour: 1/8 is 12.5 and gives 12, while 3/8 is 37.5 and gives 38.
    const Case cases[] = {
        {1, {0}},
        {2, {0, 50}},
        {3, {0, 33, 67}},
        {8, {0, 12, 25, 38, 50, 62, 75, 88}},
    };
    for (const Case& c : cases) {
        std::vector<int> values;
        for (int a = 0; a < c.count; ++a) values.push_back(ProgressValue(a, c.count));
        EXPECT_EQ(values, c.values) << c.count;
    }
    // 1/200 is 0.5 and gives 0, and 3/200 is 1.5 and gives 2. 65208/65536 is just under 99.5 and
    // gives 99, while 65209/65536 is just over and gives 100.
    EXPECT_EQ(ProgressValue(1, 200), 0);
    EXPECT_EQ(ProgressValue(3, 200), 2);
    EXPECT_EQ(ProgressValue(199, 200), 100);
    EXPECT_EQ(ProgressValue(65208, 65536), 99);
    EXPECT_EQ(ProgressValue(65209, 65536), 100);
    EXPECT_EQ(ProgressValue(65535, 65536), 100);
    EXPECT_EQ(ProgressValue(198, 199), 99);
}
