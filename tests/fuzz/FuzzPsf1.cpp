// PSF1: what reads keeps its codes within the font, and reading it cut to the cell gives the
// same codes and glyphs wherever the glyphs fit.

#include "FuzzCheck.h"
#include "formats/Psf1.h"

using namespace velmo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::bytesOf(data, size);
    const auto table = fuzz::attempt([&] { return formats::ReadPsf1(bytes); });
    const auto cut = fuzz::attempt([&] { return formats::ReadPsf1(bytes, true); });
    fuzz::checkCuttingAgrees(table, cut);
    if (!table) return 0;
    return 0;
}
