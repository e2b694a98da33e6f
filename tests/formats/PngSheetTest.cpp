/*
 * Tests the PNG sheet reader and writer. A glyph table is written as a 256-pixel-wide sheet of 16
 * x 16 cells, sixteen to a row, white ink on black, and read back; an RGBA image of the same
 * layout reads the same; malformed images are refused with a message giving the cause. The sheet
 * made from the Unifont hex file is checked pixel for pixel against unihex2png's page for U+0400
 * to U+04FF. rgbaPng builds inputs with libpng's writer, and readGray decodes both sides' files to
 * 8-bit grey so they can be compared.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <vector>

#include "formats/FontFormats.h"
#include "formats/PngSheet.h"
#include "support/FormatFixtures.h"
#include "support/Refusal.h"
#include "support/TestFiles.h"
#include "support/UnifontHex.h"

using namespace velmo::formats;
using namespace velmo::glyphs;
using namespace velmo::testing;
using velmo::font::SymbolRecord;

namespace {

// An RGBA PNG of the given size, each pixel from colour(x, y), written with libpng directly.
std::string rgbaPng(int width, int height, const std::function<std::uint32_t(int, int)>& colour) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // The write callback appends each block libpng emits to `out` through the io pointer, so the
    // whole file ends up in memory; no flush callback is needed for a string.
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t length) {
            static_cast<std::string*>(png_get_io_ptr(p))
                ->append(reinterpret_cast<char*>(data), length);
        },
        nullptr);
    // At 8 bits a channel with four RGBA channels, each row is width x 4 bytes, which is the size
    // of `row`.
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<std::uint8_t> row(std::size_t(width) * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t c = colour(x, y);  // 0xRRGGBBAA
            // Byte i takes the bits from 24 - 8i upward, so 0x808080FF becomes 0x80, 0x80, 0x80,
            // 0xFF: red first, alpha last.
            for (int i = 0; i < 4; ++i)
                row[std::size_t(x * 4 + i)] = std::uint8_t(c >> (24 - 8 * i));
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

}  // namespace

TEST(PngSheet, LaysGlyphsOutSixteenAcrossWhiteOnBlack) {
    GlyphTable table;
    // Code 0x11 is 17: 17 mod 16 = 1 gives the column and 17 div 16 = 1 gives the row, so its cell
    // starts at pixel (16, 16).
    table.define(0x11) = glyph(Wide);  // cell column 1, row 1
    const std::string bytes = WritePngSheet(table);
    ASSERT_TRUE(LooksLikePng(bytes));
    const GlyphTable back = named("s.png", [&] { return ReadPngSheet(bytes); });
    // A glyph in the second row of cells makes the sheet 256 x 32, and reading it yields all 32
    // cells, including the empty ones.
    ASSERT_EQ(back.size(), 32u) << "two rows of cells";
    EXPECT_EQ(back.record(0x11), glyph(Wide));
    // A cell that is all black reads as an empty record.
    EXPECT_EQ(back.record(0x10), SymbolRecord{});

    // An RGBA sheet with the same layout reads the same: pixel (16, 16) is the top-left of 0x11.
    const std::string rgba = rgbaPng(256, 32, [](int x, int y) -> std::uint32_t {
        // In 0xRRGGBBAA, this is one opaque white pixel on opaque black, which reads as a
        // one-pixel glyph.
        return x == 16 && y == 16 ? 0xFFFFFFFF : 0x000000FF;
    });
    EXPECT_EQ(named("r.png", [&] { return ReadPngSheet(rgba); }).record(0x11), glyph({"#"}));
}

TEST(PngSheet, RefusesSheetsThatDoNotFitTheLayout) {
    const auto black = [](int, int) -> std::uint32_t { return 0x000000FF; };
    // Each case pairs the bytes with a piece of the refusal text. The 60-byte cut expects only the
    // file-name prefix, because the message for a truncated stream depends on where it breaks.
    const std::pair<std::string, const char*> cases[] = {
        {rgbaPng(255, 16, black), "the sheet is 255 x 16 pixels; expected 256 wide"},
        {rgbaPng(256, 20, black), "the sheet is 256 x 20 pixels"},
        {rgbaPng(256, 16,
                 [](int x, int y) -> std::uint32_t {
                     return x == 3 && y == 5 ? 0x808080FF : 0x000000FF;
                 }),
         "pixel (3, 5) is neither opaque black nor opaque white"},
        {rgbaPng(256, 16, [](int, int) -> std::uint32_t { return 0xFFFFFF80; }),
         "pixel (0, 0) is neither opaque black nor opaque white"},
        {rgbaPng(256, 16, black).substr(0, 60), "s.png: "},
        {"GIF89a", "not a PNG file"},
    };
    for (const auto& [bytes, message] : cases) {
        // The text is searched for the piece rather than compared whole, so the name prefix and
        // any surrounding wording are allowed.
        const std::string refused =
            refusal([&] { named("s.png", [&] { return ReadPngSheet(bytes); }); });
        EXPECT_NE(refused.find(message), std::string::npos) << refused;
    }
}

namespace {

// Pixels are stored row-major, one byte each, so (x, y) lies at y x width + x.
struct GrayPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
    std::uint8_t at(int x, int y) const { return pixels[std::size_t(y * width + x)]; }
};

// Any PNG as 8-bit grey, through libpng's simplified reader.
GrayPixels readGray(const std::string& path) {
    // The simplified API requires a zeroed png_image with its version set before begin_read.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    GrayPixels gray;
    // On failure the result has width 0, so the width assertions in the caller fail rather than
    // indexing an empty vector.
    if (!png_image_begin_read_from_file(&image, path.c_str())) return gray;
    // Setting the format after begin_read makes finish_read convert any colour type to 8-bit grey.
    // PNG_IMAGE_SIZE then comes to width x height bytes.
    image.format = PNG_FORMAT_GRAY;
    gray.width = int(image.width);
    gray.height = int(image.height);
    gray.pixels.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means packed rows. A failed decode resets the result to empty.
    if (!png_image_finish_read(&image, nullptr, gray.pixels.data(), 0, nullptr)) gray = {};
    return gray;
}

}  // namespace

TEST(Oracles, OurSheetAgreesWithUnihex2pngPixelForPixel) {
    ASSERT_TRUE(std::filesystem::exists("/usr/bin/unihex2png"))
        << "unihex2png is missing: run scripts/setup.sh (Debian package unifont-bin)";
    TempDir dir;
    // With -p 04, unihex2png draws the page for U+0400 to U+04FF.
    const std::string command = std::string("/usr/bin/unihex2png -i ") + UnifontHexPath + " -o " +
                                dir.file("page04.png") + " -p 04";
    ASSERT_EQ(std::system(command.c_str()), 0);
    WriteFont(dir.file("ours.png"), ReadFont(UnifontHexPath, nullptr), &PngFormat, {});
    const GrayPixels theirs = readGray(dir.file("page04.png"));
    const GrayPixels ours = readGray(dir.file("ours.png"));
    ASSERT_EQ(theirs.width, 560);
    ASSERT_EQ(ours.width, 256);
    // Their page: code 0x04CR (column C, row R) is black on white at (52 + 32C, 39 + 32R).
    // Our sheet: code c is white on black at ((c mod 16) x 16, (c div 16) x 16).
    int differing = 0;
    for (unsigned code = 0x400; code < 0x500; ++code) {
        // On their page the code's low nibble selects the row and the next nibble the column. For
        // example, 0x0412 has column 1 and row 2, drawn at (84, 103). On our sheet it is code
        // 1042, drawn at (32, 1040).
        const int column = int(code >> 4) & 15, row = int(code & 15);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                // Their ink is dark, so it is below 128; ours is light, so it is above 128.
                const bool theirSet = theirs.at(52 + 32 * column + x, 39 + 32 * row + y) < 128;
                const bool ourSet = ours.at(int(code % 16) * 16 + x, int(code / 16) * 16 + y) > 128;
                // Every difference is counted, but only the first three are reported, so the
                // output stays readable.
                if (theirSet != ourSet && differing++ < 3)
                    ADD_FAILURE() << "U+" << std::hex << code << " at " << std::dec << x << ","
                                  << y;
            }
    }
    EXPECT_EQ(differing, 0);
}
