// Raw dumps: any bytes read as glyphs of a few cells, cut to the cell or not, agree wherever
// the glyphs fit.

#include "FuzzCheck.h"
#include "formats/RawDump.h"

using namespace velmo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::bytesOf(data, size);
    struct Cell {
        int width, height;
    };
    for (const Cell cell : {Cell{8, 16}, Cell{8, 8}, Cell{12, 20}}) {
        const auto table =
            fuzz::attempt([&] { return formats::ReadRawDump(bytes, cell.width, cell.height); });
        const auto cut = fuzz::attempt(
            [&] { return formats::ReadRawDump(bytes, cell.width, cell.height, true); });
        fuzz::checkCuttingAgrees(table, cut);
    }
    return 0;
}
