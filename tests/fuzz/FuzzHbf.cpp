// HBF: any header, its bitmap files any bytes, read and read cut to the cell, agree wherever
// the glyphs fit; the header's files are the input itself.

#include "FuzzCheck.h"
#include "formats/Hbf.h"

using namespace velmo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::bytesOf(data, size);
    const formats::BitmapFiles files = [&](const std::string&) { return std::string(bytes); };
    const auto table = fuzz::attempt([&] { return formats::ReadHbf(bytes, files); });
    const auto cut = fuzz::attempt([&] { return formats::ReadHbf(bytes, files, true); });
    fuzz::checkCuttingAgrees(table, cut);
    return 0;
}
