// FreeType's fonts (sfnt, WOFF, PCF, FON): what reads keeps its codes within the font, and
// reading it cut to the cell gives the same codes and glyphs wherever the glyphs fit; a small
// size and anti-aliased rendering refuse or read, never crash.

#include "FuzzCheck.h"
#include "formats/freetype/FreeTypeFont.h"

using namespace velmo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::bytesOf(data, size);
    formats::ReadOptions cutting;
    cutting.clip = true;
    const auto table = fuzz::attempt([&] { return formats::ReadFreeType(bytes); });
    const auto cut = fuzz::attempt([&] { return formats::ReadFreeType(bytes, cutting); });
    fuzz::checkCuttingAgrees(table, cut);
    if (!table) return 0;
    formats::ReadOptions other;
    other.own.set("--size", 5);
    other.own.set("--threshold", 100);
    other.own.setFlag("--no-hinting");
    other.own.set("--face", 1);
    fuzz::attempt([&] { return formats::ReadFreeType(bytes, other); });
    return 0;
}
