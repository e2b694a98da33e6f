// PSF2: what reads is written back to the same glyphs (a lone surrogate keeps its glyph but
// has no code to be written with).

#include "FuzzCheck.h"
#include "formats/Psf2.h"

using namespace velmo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto table = fuzz::attempt([&] { return formats::ReadPsf2(fuzz::bytesOf(data, size)); });
    if (!table) return 0;
    fuzz::check(table->size() <= 0x10000, "no code beyond the font");
    const auto back = fuzz::attempt([&] { return formats::ReadPsf2(formats::WritePsf2(*table)); });
    fuzz::check(back.has_value(), "written PSF2 reads");
    for (unsigned code = 0; code < std::max(table->size(), back->size()); ++code) {
        const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
        fuzz::check(back->isDefined(code) == (table->isDefined(code) && !surrogate),
                    "written PSF2 defines the same codes");
        if (back->isDefined(code))
            fuzz::check(back->record(code) == table->record(code), "the same glyphs");
    }
    return 0;
}
