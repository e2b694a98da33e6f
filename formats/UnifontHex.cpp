#include "UnifontHex.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <string_view>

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

[[noreturn]] void fail(const std::string& fileName, std::size_t line, const std::string& what) {
    throw FormatError(fileName + ":" + std::to_string(line) + ": " + what);
}

}  // namespace

GlyphTable ReadHex(std::string_view text, const std::string& fileName, int* skipped) {
    GlyphTable table;
    table.records.reserve(std::size_t(font::MaxSymbolCount));
    table.defined.reserve(std::size_t(font::MaxSymbolCount));
    int beyond = 0;
    std::size_t lineNumber = 0;
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end) {
        ++lineNumber;
        const char* const line = p;
        // The code: hex digits up to the colon.
        unsigned code = 0;
        int codeDigits = 0;
        for (int digit; p < end && (digit = HexDigitValue(*p)) >= 0; ++p, ++codeDigits)
            code = (code << 4) | unsigned(digit);
        const auto restOfLine = [&] {
            const char* stop = line;
            while (stop < end && *stop != '\n' && *stop != '\r') ++stop;
            return std::string(line, std::size_t(std::min<std::ptrdiff_t>(stop - line, 40)));
        };
        if (p == end || *p == '\n' || *p == '\r') {
            if (codeDigits == 0) {  // an empty line
                p += (p < end && *p == '\r') ? 1 : 0;
                p += (p < end && *p == '\n') ? 1 : 0;
                continue;
            }
            fail(fileName, lineNumber, "expected CODE:DIGITS, found '" + restOfLine() + "'");
        }
        if (*p != ':' || codeDigits == 0 || codeDigits > 8) {
            if (*p != ':' && codeDigits > 0 && codeDigits <= 8 &&
                std::isalnum(static_cast<unsigned char>(*p)))
                fail(fileName, lineNumber,
                     "bad hex digit in the code '" +
                         restOfLine().substr(0, restOfLine().find(':')) + "'");
            fail(fileName, lineNumber, "expected CODE:DIGITS, found '" + restOfLine() + "'");
        }
        const std::string codeText(line, std::size_t(codeDigits));
        const char* const digits = ++p;
        while (p < end && *p != '\n' && *p != '\r') ++p;
        const std::size_t count = std::size_t(p - digits);
        p += (p < end && *p == '\r') ? 1 : 0;
        p += (p < end && *p == '\n') ? 1 : 0;
        if (count != 32 && count != 64)
            fail(fileName, lineNumber,
                 "glyph " + codeText + " has " + std::to_string(count) +
                     " hex digits; expected 32 (8 wide) or 64 (16 wide)");
        if (code > 0xFFFF) {
            ++beyond;
            continue;
        }
        // Digits are decoded without a branch each; a bad one makes the OR of all negative.
        const auto* d = reinterpret_cast<const unsigned char*>(digits);
        const auto value = [&](std::size_t i) { return HexDigitValue(char(d[i])); };
        int any = 0;
        std::uint16_t rows[16];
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
        if (any < 0) {
            const char* bad = digits;
            while (HexDigitValue(*bad) >= 0) ++bad;
            fail(fileName, lineNumber,
                 std::string("bad hex digit '") + *bad + "' in glyph " + codeText);
        }
        table.define(code) = font::RecordOfRows(rows);
    }
    if (skipped) *skipped = beyond;
    return table;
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
