// BDF: reading with glyphs cut to the cell agrees with reading without wherever the glyphs fit,
// and what reads is written back to the same glyphs.

#include "FuzzCheck.h"
#include "formats/Bdf.h"

using namespace velmo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::bytesOf(data, size);
    formats::BdfReadOptions clipped;
    clipped.clip = true;
    const auto exact = fuzz::attempt([&] { return formats::ReadBdf(text); });
    const auto clip = fuzz::attempt([&] { return formats::ReadBdf(text, clipped); });
    fuzz::checkCuttingAgrees(exact, clip);
    if (!clip) return 0;
    const auto back = fuzz::attempt([&] { return formats::ReadBdf(formats::WriteBdf(*clip)); });
    fuzz::check(back && fuzz::sameGlyphs(*clip, *back), "written BDF reads back");
    return 0;
}
