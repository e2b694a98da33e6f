// PNG glyph sheets: what reads is written back to the same glyphs.

#include "FuzzCheck.h"
#include "formats/PngSheet.h"

using namespace velmo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto table =
        fuzz::attempt([&] { return formats::ReadPngSheet(fuzz::bytesOf(data, size)); });
    if (!table) return 0;
    // A sheet lays cells out in rows of 16, so any table that reads has a nonzero multiple of 16
    // codes, capped at 0x10000.
    fuzz::check(table->size() > 0 && table->size() % 16 == 0 && table->size() <= 0x10000,
                "whole rows of cells, within the font");
    // Writing the table as a sheet and reading that back must give the same records and the same
    // defined codes.
    const auto back =
        fuzz::attempt([&] { return formats::ReadPngSheet(formats::WritePngSheet(*table)); });
    fuzz::check(back && fuzz::sameGlyphs(*table, *back), "a written sheet reads back");
    return 0;
}
