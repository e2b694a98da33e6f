// FONTX2: what reads, read again cut to the cell, gives the same codes and glyphs wherever the
// glyphs fit.

#include "FuzzCheck.h"
#include "formats/Fontx2.h"

using namespace velmo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::bytesOf(data, size);
    const auto table = fuzz::attempt([&] { return formats::ReadFontx2(bytes); });
    const auto cut = fuzz::attempt([&] { return formats::ReadFontx2(bytes, true); });
    fuzz::checkCuttingAgrees(table, cut);
    return 0;
}
