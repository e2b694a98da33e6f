/*
 * Converts between PNG glyph sheets and glyph tables through libpng, entirely in memory. Reading
 * checks the signature, decodes the image to 8-bit RGBA rows through decode, then turns each
 * opaque white pixel into a set pixel of the code whose atlas cell holds it, refusing any other
 * colour. Writing paints every set pixel of every code at 255 in a greyscale buffer laid out as
 * the atlas and hands it to encode through WriteGrayPng. Both directions route libpng's I/O
 * through callbacks on a string and its errors through keepError, which longjmps back into decode
 * or encode so the failure becomes a FormatError.
 */
#include "PngSheet.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

#include "font/AtlasGeometry.h"
#include "formats/io/FontInput.h"
#include "formats/io/FontOutput.h"

namespace velmo::formats {

namespace {

// A sheet is laid out as the atlas: 16 cells across, a code's cell where the atlas has it.
using font::AtlasWidth;
using font::CellSize;
using font::CellsPerRow;

// The bytes being decoded and the offset of the next byte libpng asks for; at starts at 0 and only
// grows.
struct MemoryReader {
    std::string_view bytes;
    std::size_t at;
};

// libpng's read callback: copies the next length bytes and advances at. A request past the end
// raises a libpng error, which keepError turns into a longjmp, so a short file fails rather than
// reading beyond bytes.
void readFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    if (reader->at + length > reader->bytes.size()) png_error(png, "the file ends too early");
    std::memcpy(out, reader->bytes.data() + reader->at, length);
    reader->at += length;
}

// libpng's write callback: appends each chunk of encoded bytes to the string passed as the I/O
// pointer, so the whole PNG accumulates in out.
void writeToMemory(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))
        ->append(reinterpret_cast<const char*>(data), length);
}

// Nothing is buffered outside the string, so a flush has nothing to do.
void flushNothing(png_structp) {}

// libpng reports errors through longjmp; the message is kept here to be thrown afterwards.
void keepError(png_structp png, png_const_charp message) {
    // The error pointer is the message string that decode or encode passed when creating the
    // struct.
    auto* kept = static_cast<std::string*>(png_get_error_ptr(png));
    *kept = message;
    // Jumps back to the setjmp in decode or encode, which destroys the structs and returns false
    // with the message kept.
    std::longjmp(png_jmpbuf(png), 1);
}

// Warnings are dropped; only errors stop a read or a write.
void ignoreWarning(png_structp, png_const_charp) {}

// Decodes to 8-bit RGBA rows; false with message on failure. Only trivially destructible
// objects live between setjmp and a longjmp back to it.
bool decode(std::string_view bytes, std::vector<std::uint8_t>& pixels, png_uint_32& width,
            png_uint_32& height, std::string& message) {
    // message doubles as libpng's error pointer, so keepError writes straight into the caller's
    // string.
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, &message, keepError, ignoreWarning);
    if (!png) return message = "out of memory", false;
    png_infop info = png_create_info_struct(png);
    // reader and rows are made before the setjmp below, so no object with a destructor is created
    // between setjmp and the libpng calls that may jump back to it.
    MemoryReader reader{bytes, 0};
    std::vector<png_bytep> rows;
    // setjmp returns 0 on the first pass and 1 when keepError jumps back after a libpng error; the
    // structs are then freed and message already holds the error.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &reader, readFromMemory);
    png_read_info(png, info);
    width = png_get_image_width(png, info);
    height = png_get_image_height(png, info);
    // The size is checked from the header alone, before any pixel is decoded. With 16-pixel cells,
    // a 256 x 40 sheet is refused because 40 % 16 = 8.
    if (width != AtlasWidth || height == 0 || height % CellSize != 0 ||
        height > png_uint_32(font::AtlasHeight)) {
        png_destroy_read_struct(&png, &info, nullptr);
        message = "the sheet is " + std::to_string(width) + " x " + std::to_string(height) +
                  " pixels; expected 256 wide (16 cells) and a height of whole 16-pixel rows, at "
                  "most 65536";
        return false;
    }
    // These transforms bring every colour type to 8-bit RGBA. Palettes and low-bit grey are
    // expanded, 16-bit samples are cut to 8, grey is copied into RGB, and an alpha of 0xFF is
    // added where the image has none. The pixel check then reads four bytes per pixel whatever the
    // source type.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    // Applies the transforms to info; this must come before rows are read.
    png_read_update_info(png, info);
    pixels.resize(std::size_t(width) * height * 4);
    rows.resize(height);
    // Each row pointer aims into pixels, width * 4 bytes apart, so png_read_image fills pixels
    // directly.
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = pixels.data() + std::size_t(y) * width * 4;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// Writes gray as an 8-bit greyscale, non-interlaced PNG into out, one row of width bytes at a
// time. gray must hold width * height bytes. Returns false with message on a libpng error, by the
// same setjmp path as decode.
bool encode(const std::vector<std::uint8_t>& gray, png_uint_32 width, png_uint_32 height,
            std::string& out, std::string& message) {
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &message, keepError, ignoreWarning);
    if (!png) return message = "out of memory", false;
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, writeToMemory, flushNothing);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (png_uint_32 y = 0; y < height; ++y)
        png_write_row(png, gray.data() + std::size_t(y) * width);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

// Fewer than 8 bytes are never taken for a PNG; png_sig_cmp returns 0 when all 8 signature bytes
// match.
bool LooksLikePng(std::string_view bytes) {
    return bytes.size() >= 8 &&
           png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) == 0;
}

glyphs::GlyphTable ReadPngSheet(std::string_view bytes) {
    if (!LooksLikePng(bytes)) throw glyphs::FormatError("not a PNG file");
    std::vector<std::uint8_t> pixels;
    png_uint_32 width = 0, height = 0;
    std::string message;
    if (!decode(bytes, pixels, width, height, message)) throw glyphs::FormatError(message);
    glyphs::GlyphTable table;
    // Every code of the sheet is defined, even one whose cell is all black. A 256 x 32 sheet gives
    // 32 / 16 * 16 = 32 codes, 0 through 31.
    const unsigned count = height / CellSize * CellsPerRow;
    table.defineRange(0, count);
    for (png_uint_32 y = 0; y < height; ++y)
        for (png_uint_32 x = 0; x < width; ++x) {
            const std::uint8_t* p = &pixels[(std::size_t(y) * width + x) * 4];
            // Only exact opaque white and opaque black are accepted. Any grey, colour or
            // transparency refuses the whole sheet, naming the first such pixel in row order.
            const bool white = p[0] == 255 && p[1] == 255 && p[2] == 255 && p[3] == 255;
            const bool black = p[0] == 0 && p[1] == 0 && p[2] == 0 && p[3] == 255;
            if (!white && !black)
                throw glyphs::FormatError("pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                                          ") is neither opaque black nor opaque white");
            if (white) {
                // Example: pixel (37, 20) lies in cell (2, 1) and sets pixel (5, 4) of that cell's
                // code.
                const font::CellPosition cell{int(x) / CellSize, int(y) / CellSize};
                table.recordToChange(font::codeOfCell(cell))
                    .setPixel(int(x) % CellSize, int(y) % CellSize);
            }
        }
    return table;
}

std::string WritePngSheet(const glyphs::GlyphTable& table) {
    // Rounds the code count up to whole rows of cells: 17 codes give (17 + 15) / 16 = 2 rows, 32
    // pixels high.
    const png_uint_32 height =
        png_uint_32((table.size() + CellsPerRow - 1) / CellsPerRow * CellSize);
    // Pixels start at 0 (black) and only set pixels become 255. At least one row is allocated so
    // that even an empty table has a buffer.
    std::vector<std::uint8_t> gray(std::size_t(AtlasWidth) * std::max<png_uint_32>(height, 1));
    for (std::size_t code = 0; code < table.size(); ++code) {
        // The top-left pixel of the code's cell in the atlas layout, the same place ReadPngSheet
        // reads that code from.
        const font::PixelPosition origin = font::cellOrigin(font::SymbolCode(code));
        for (int row = 0; row < CellSize; ++row)
            for (int column = 0; column < CellSize; ++column)
                if (table.record(unsigned(code)).pixel(column, row))
                    gray[std::size_t(origin.y + row) * AtlasWidth +
                         std::size_t(origin.x + column)] = 255;
    }
    if (height == 0) throw glyphs::FormatError("an empty font makes no glyph sheet");
    return WriteGrayPng(gray, AtlasWidth, int(height));
}

std::string WriteGrayPng(const std::vector<std::uint8_t>& pixels, int width, int height) {
    std::string out, message;
    if (!encode(pixels, png_uint_32(width), png_uint_32(height), out, message))
        throw glyphs::FormatError("writing the PNG: " + message);
    return out;
}

namespace {

// Options are ignored: the whole input is decoded as one sheet.
glyphs::GlyphTable readPng(FontInput& input, const ReadOptions&) {
    return ReadPngSheet(input.whole());
}

void writePng(FontOutput& output, const glyphs::GlyphTable& table, const WriteOptions&) {
    output.write(WritePngSheet(table));
}

constexpr std::string_view Names[] = {"png"};

}  // namespace

// Names serves as both the format names and the file extensions; the sheet format both reads and
// writes.
extern constinit const FormatRow PngFormat = {
    .names = Names,
    .extensions = Names,
    .description = "PNG glyph sheets: 16 cells across, white on black",
    .title = "PNG sheets",
    .looksLike = LooksLikePng,
    .read = readPng,
    .write = writePng,
};

}  // namespace velmo::formats
