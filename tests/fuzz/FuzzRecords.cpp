// Record files: every record reads as it lies, and the codec gives it back through the atlas
// layout, cell by cell and a row of cells at a time.

#include <algorithm>
#include <cstring>

#include "FuzzCheck.h"
#include "font/Bitmap32.h"
#include "font/SymbolCodec.h"
#include "formats/FontFormats.h"
#include "formats/RecordFiles.h"

using namespace velmo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto table = fuzz::attempt([&] {
        return fuzz::readInMemory(fuzz::bytesOf(data, size), &formats::RecordsFormat, "fuzz.fot");
    });
    if (!table) return 0;
    // A trailing part record adds no code: with the 32-byte records of the message, 70 bytes read
    // as 2 codes.
    fuzz::check(table->size() == size / font::RecordSize, "one record per 32 bytes");
    fuzz::check(table->definedCount() == table->size(), "every record is defined");
    // The row is static, so it is made once and shared by every input; it is cleared before each
    // group so that no ink is left from an earlier one.
    static font::Bitmap32 row(16 * 16, 16);
    for (std::size_t first = 0; first < table->size(); first += 16) {
        // Records go 16 at a time, the last group possibly shorter: 40 records give groups of 16,
        // 16 and 8.
        const int count = int(std::min<std::size_t>(16, table->size() - first));
        const font::SymbolRecord* records = table->records().data() + first;
        fuzz::check(std::memcmp(records, data + first * font::RecordSize,
                                std::size_t(count) * font::RecordSize) == 0,
                    "records as they lie");
        row.clear(0);
        font::DrawSymbolRow(records, count, row, 0);
        font::SymbolRecord back[16];
        font::UpdateSymbolRow(back, count, row, 0);
        for (int i = 0; i < count; ++i) {
            fuzz::check(back[i] == records[i], "a row of cells gives its records back");
            font::SymbolRecord one;
            font::UpdateSymbolBitmap(one, row, i, 0);
            fuzz::check(one == records[i], "a cell gives its record back");
            // Each cell is drawn again over its own place, so reading the whole row once more must
            // give the same records.
            font::DrawSymbolBitmap(records[i], row, i, 0);
        }
        font::UpdateSymbolRow(back, count, row, 0);
        for (int i = 0; i < count; ++i)
            fuzz::check(back[i] == records[i], "cells drawn one by one read back as a row");
    }
    return 0;
}
