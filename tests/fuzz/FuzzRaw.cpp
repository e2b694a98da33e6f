// Raw dumps: any bytes read as glyphs of a few cells, cut to the cell or not, agree wherever
// the glyphs fit.

#include "FuzzCheck.h"
#include "formats/RawDump.h"

using namespace velmo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::bytesOf(data, size);
    for (const auto& [width, height] : {std::pair{8, 16}, std::pair{8, 8}, std::pair{12, 20}}) {
        const auto table =
            fuzz::attempt([&] { return formats::ReadRawDump(bytes, width, height); });
        const auto cut =
            fuzz::attempt([&] { return formats::ReadRawDump(bytes, width, height, true); });
        fuzz::checkCuttingAgrees(table, cut);
    }
    return 0;
}
