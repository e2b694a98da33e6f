#include "UnifontHex.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <string_view>
#include <utility>

#include "TextCodes.h"
#include "font/SymbolCodec.h"

namespace velmo::formats {

namespace {

constexpr auto makeReversedBytes() {
    std::array<std::uint8_t, 256> table{};
    for (int value = 0; value < 256; ++value)
        for (int bit = 0; bit < 8; ++bit)
            if ((value >> bit) & 1) table[std::size_t(value)] |= std::uint8_t(0x80 >> bit);
    return table;
}

constexpr auto reversedByte = makeReversedBytes();

bool isLineEnd(char c) {
    return c == '\n' || c == '\r';
}

// Decodes 32 or 64 digits into rows in the record's bit order; false if one is not a hex digit.
bool decodeRows(const char* digits, std::size_t count, std::uint16_t rows[16]) {
    // Without a branch per digit: a bad one makes the OR of all negative.
    const auto* d = reinterpret_cast<const unsigned char*>(digits);
    const auto value = [&](std::size_t i) { return HexDigitValue(char(d[i])); };
    int any = 0;
    for (std::size_t row = 0; row < 16; ++row) {
        unsigned bits;
        if (count == 64) {
            const std::size_t i = row * 4;
            const int a = value(i), b = value(i + 1), c = value(i + 2), e = value(i + 3);
            any |= a | b | c | e;
            bits = unsigned(a << 12 | b << 8 | c << 4 | e) & 0xFFFF;
        } else {
            const int a = value(row * 2), b = value(row * 2 + 1);
            any |= a | b;
            bits = unsigned(a << 12 | b << 8) & 0xFFFF;
        }
        // Hex puts the leftmost pixel in the top bit, the record layout in bit 0.
        rows[row] = std::uint16_t(reversedByte[bits >> 8] | (reversedByte[bits & 0xFF] << 8));
    }
    return any >= 0;
}

}  // namespace

HexReader::HexReader(std::string fileName) : fileName_(std::move(fileName)) {
    table_.records.reserve(std::size_t(font::MaxSymbolCount));
    table_.defined.reserve(std::size_t(font::MaxSymbolCount));
}

void HexReader::fail(const std::string& what) const {
    throw FormatError(fileName_ + ":" + std::to_string(lineNumber_) + ": " + what);
}

std::size_t HexReader::read(std::string_view text, bool last) {
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* p = begin;
    while (p < end) {
        const char* const line = p;
        // The code: hex digits up to the colon.
        unsigned code = 0;
        int codeDigits = 0;
        for (int digit; p < end && (digit = HexDigitValue(*p)) >= 0; ++p, ++codeDigits)
            code = (code << 4) | unsigned(digit);
        const bool codeEnds = p < end && *p == ':' && codeDigits > 0 && codeDigits <= 8;
        // Nearly every line holds 32 or 64 digits, so a look at those two places finds its end
        // without scanning it; the decoding then proves that no line end came earlier.
        const char* lineEnd = nullptr;
        std::uint16_t rows[16];
        if (codeEnds && code <= 0xFFFF) {
            const char* const digits = p + 1;
            for (const std::ptrdiff_t count : {32, 64})
                if (end - digits > count && isLineEnd(digits[count])) {
                    if (decodeRows(digits, std::size_t(count), rows)) lineEnd = digits + count;
                    break;
                }
        }
        const bool decoded = lineEnd != nullptr;
        if (!decoded)
            for (lineEnd = p; lineEnd < end && !isLineEnd(*lineEnd);) ++lineEnd;
        // A line is read once its end is known: a CR at the end of this text may be the first
        // half of a CR LF.
        if (!last && (lineEnd == end || (*lineEnd == '\r' && lineEnd + 1 == end)))
            return std::size_t(line - begin);
        ++lineNumber_;
        p = lineEnd;
        p += (p < end && *p == '\r') ? 1 : 0;
        p += (p < end && *p == '\n') ? 1 : 0;
        if (decoded) {
            table_.define(code) = font::RecordOfRows(rows);
            continue;
        }
        readGlyph(line, line + codeDigits, lineEnd, code);
    }
    return text.size();
}

// The lines the quick path in read() passes over: empty lines, other widths, codes beyond the
// font, the last line without a line end, and every malformed line.
void HexReader::readGlyph(const char* line, const char* colon, const char* lineEnd,
                          unsigned code) {
    const auto shown = [&](std::size_t length) {
        return std::string(line, std::min(std::size_t(lineEnd - line), length));
    };
    const std::size_t codeDigits = std::size_t(colon - line);
    if (colon == lineEnd) {
        if (codeDigits == 0) return;  // an empty line
        fail("expected CODE:DIGITS, found '" + shown(40) + "'");
    }
    if (*colon != ':' || codeDigits == 0 || codeDigits > 8) {
        if (*colon != ':' && codeDigits > 0 && codeDigits <= 8 &&
            std::isalnum(static_cast<unsigned char>(*colon)))
            fail("bad hex digit in the code '" + shown(40).substr(0, shown(40).find(':')) + "'");
        fail("expected CODE:DIGITS, found '" + shown(40) + "'");
    }
    const std::string codeText(line, codeDigits);
    const char* const digits = colon + 1;
    const std::size_t count = std::size_t(lineEnd - digits);
    if (count != 32 && count != 64)
        fail("glyph " + codeText + " has " + std::to_string(count) +
             " hex digits; expected 32 (8 wide) or 64 (16 wide)");
    if (code > 0xFFFF) {
        ++skipped_;
        return;
    }
    std::uint16_t rows[16];
    if (!decodeRows(digits, count, rows)) {
        const char* bad = digits;
        while (HexDigitValue(*bad) >= 0) ++bad;
        fail(std::string("bad hex digit '") + *bad + "' in glyph " + codeText);
    }
    table_.define(code) = font::RecordOfRows(rows);
}

GlyphTable ReadHex(std::string_view text, const std::string& fileName, int* skipped) {
    HexReader reader(fileName);
    reader.read(text, true);
    if (skipped) *skipped = reader.skipped();
    return std::move(reader.table());
}

std::string WriteHex(const GlyphTable& table, bool narrow) {
    std::string out;
    out.reserve(table.size() * 70);
    char buffer[8];
    for (unsigned code = 0; code < table.size(); ++code) {
        if (!table.isDefined(code)) continue;
        const font::SymbolRecord& record = table.records[code];
        bool rightEmpty = true;
        for (int column = 8; column < 16 && rightEmpty; ++column)
            rightEmpty = record.bytes[std::size_t(2 * column)] == 0 &&
                         record.bytes[std::size_t(2 * column + 1)] == 0;
        const int width = narrow && rightEmpty ? 8 : 16;
        std::snprintf(buffer, sizeof buffer, "%04X:", code);
        out += buffer;
        for (int row = 0; row < 16; ++row) {
            unsigned bits = 0;
            for (int column = 0; column < width; ++column)
                bits = (bits << 1) | unsigned(pixelOf(record, column, row));
            std::snprintf(buffer, sizeof buffer, width == 8 ? "%02X" : "%04X", bits);
            out += buffer;
        }
        out += '\n';
    }
    return out;
}

}  // namespace velmo::formats
