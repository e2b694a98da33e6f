/*
 * Reads and writes the players' record files: arrays of fixed-size SymbolRecord structures with no
 * header. Reading defines codes 0 to count - 1 and copies the file's bytes straight into the
 * table's records. Writing sends the table's records out unchanged, so a round trip keeps every
 * byte of every record.
 */
#include "formats/RecordFiles.h"

#include <cstring>

#include "formats/io/FontInput.h"
#include "formats/io/FontOutput.h"

namespace velmo::formats {

namespace {

glyphs::GlyphTable readRecords(FontInput& input, const ReadOptions&) {
    const std::string_view bytes = input.whole();
    // Trailing bytes short of a whole record are ignored: a 100-byte file with 32-byte records
    // gives 3 records.
    const std::size_t count = bytes.size() / font::RecordSize;
    if (count > std::size_t(font::MaxSymbolCount))
        throw glyphs::FormatError(std::to_string(count) + " records, more than the " +
                                  std::to_string(font::MaxSymbolCount) + " a font can hold");
    glyphs::GlyphTable table;
    // A record file has no gaps: every code below the count is defined.
    table.source.everyCodeBelowCount = true;
    // The records lie in the file as the table holds them.
    const std::span<font::SymbolRecord> records = table.defineRange(0, count);
    // An empty file gives an empty table and no copy is made.
    if (count > 0) std::memcpy(records.data(), bytes.data(), count * font::RecordSize);
    return table;
}

// Every record up to table.size() is written, whether or not it is defined, so codes keep their
// positions in the file.
void writeRecords(FontOutput& output, const glyphs::GlyphTable& table, const WriteOptions&) {
    // The records are 32-byte structures, one after another: written as they lie.
    output.writeRecords(table.records().data(), table.size() * font::RecordSize);
}

constexpr std::string_view Names[] = {"fot", "tcc"};
constexpr std::string_view Aliases[] = {"records"};

}  // namespace

extern constinit const FormatRow RecordsFormat = {
    .names = Names,
    .aliases = Aliases,
    .extensions = Names,
    .description = "the players' record files; no signature, so name them",
    .title = "record files",
    .looksLike = nullptr,
    .read = readRecords,
    .write = writeRecords,
};

}  // namespace velmo::formats
