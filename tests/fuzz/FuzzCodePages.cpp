// CPI and .cp files: what reads, read again cut to the cell, gives the same codes and glyphs
// wherever the glyphs fit, for each font size a page may hold.

#include "FuzzCheck.h"
#include "formats/CodePages.h"

using namespace velmo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::bytesOf(data, size);
    for (const int rows : {16, 8}) {
        formats::CodePageChoice choice;
        choice.rows = rows;
        choice.charset = "CP437";  // any page, whatever its number
        const auto table = fuzz::attempt([&] { return formats::ReadCodePages(bytes, choice); });
        choice.clip = true;
        const auto cut = fuzz::attempt([&] { return formats::ReadCodePages(bytes, choice); });
        fuzz::checkCuttingAgrees(table, cut);
    }
    return 0;
}
