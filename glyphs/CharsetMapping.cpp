/*
 * Turns a legacy character set into Unicode codes for the readers. Two helpers throw FormatError
 * for a set that iconv does not know or that cannot be mapped. ReportMapping writes a mapper's
 * counts into the table's details line and its report. RemapCodes builds a new table from them.
 */
#include "glyphs/CharsetMapping.h"

#include "glyphs/FormatError.h"

namespace velmo::glyphs {

charsets::Charset RequireCharsetNamed(const std::string& name) {
    if (auto set = charsets::CharsetNamed(name)) return std::move(*set);
    throw FormatError("iconv knows no character set '" + name + "'");
}

void RequireMappable(const charsets::Charset& charset) {
    if (!charset.mappable())
        throw FormatError("character set " + charset.name() + " cannot be mapped to Unicode");
}

void ReportMapping(const charsets::CodeMapper& mapper, GlyphTable& table) {
    // Gives "1 code" for one and "3 codes" for three; the left-out count is never made plural.
    const auto count = [](std::size_t n, const char* one, const char* many) {
        return std::to_string(n) + " " + (n == 1 ? one : many);
    };
    const std::string& name = mapper.charset().name();
    // For example, "NAME (250 codes mapped to Unicode, 6 left out)", with a duplicates clause
    // added before the closing parenthesis when there are any.
    std::string text = name + " (" + count(mapper.mapped, "code", "codes") +
                       " mapped to Unicode, " + std::to_string(mapper.unmapped) + " left out";
    if (mapper.duplicates > 0)
        text += "; " + count(mapper.duplicates, "code maps", "codes map") +
                " to the Unicode code of another; the lower code's glyph is kept (in Big5, the"
                " ordinary ideograph's)";
    table.source.details.emplace_back("character set", text + ")");
    table.report.add(ReadReport::Kind::Unmapped, mapper.unmapped);
    table.report.unmappedFrom = name;
    table.report.add(ReadReport::Kind::BeyondLastCode, mapper.beyond);
}

GlyphTable RemapCodes(const GlyphTable& table, const charsets::Charset& set) {
    GlyphTable remapped;
    // The source and the earlier report are copied, so this mapping's counts are added to what
    // reading already counted.
    remapped.source = table.source;
    remapped.report = table.report;
    charsets::CodeMapper mapper(set);
    // Codes are visited in ascending order, so a lower code is always reached before a higher one
    // that maps to the same Unicode code.
    for (unsigned code = 0; code < table.size(); ++code) {
        if (!table.isDefined(code)) continue;
        if (const auto unicode = mapper.map(code)) {
            remapped.define(*unicode, table.record(code), table.widthOf(code));
        }
    }
    // This runs after the loop, so the mapper's counts cover every defined code.
    ReportMapping(mapper, remapped);
    return remapped;
}

}  // namespace velmo::glyphs
