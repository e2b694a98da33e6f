#include "UnifontHex.h"

#include <cstdio>

namespace velmo::formats {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

[[noreturn]] void fail(const std::string& fileName, std::size_t line, const std::string& what) {
    throw FormatError(fileName + ":" + std::to_string(line) + ": " + what);
}

}  // namespace

GlyphTable ReadHex(const std::string& text, const std::string& fileName, int* skipped) {
    GlyphTable table;
    int beyond = 0;
    std::size_t lineNumber = 0;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        const auto colon = line.find(':');
        if (colon == std::string::npos || colon == 0 || colon > 8)
            fail(fileName, lineNumber, "expected CODE:DIGITS, found '" + line.substr(0, 40) + "'");
        unsigned code = 0;
        for (std::size_t i = 0; i < colon; ++i) {
            const int digit = hexValue(line[i]);
            if (digit < 0)
                fail(fileName, lineNumber,
                     "bad hex digit in the code '" + line.substr(0, colon) + "'");
            code = code * 16 + unsigned(digit);
        }
        const std::string digits = line.substr(colon + 1);
        if (digits.size() != 32 && digits.size() != 64)
            fail(fileName, lineNumber,
                 "glyph " + line.substr(0, colon) + " has " + std::to_string(digits.size()) +
                     " hex digits; expected 32 (8 wide) or 64 (16 wide)");
        for (std::size_t i = 0; i < digits.size(); ++i)
            if (hexValue(digits[i]) < 0)
                fail(fileName, lineNumber,
                     std::string("bad hex digit '") + digits[i] + "' in glyph " +
                         line.substr(0, colon));
        if (code > 0xFFFF) {
            ++beyond;
            continue;
        }
        const int perRow = int(digits.size() / 16);
        font::SymbolRecord& record = table.define(code);
        record = {};
        for (int row = 0; row < 16; ++row) {
            unsigned bits = 0;
            for (int i = 0; i < perRow; ++i)
                bits = bits * 16 + unsigned(hexValue(digits[std::size_t(row * perRow + i)]));
            const int width = perRow * 4;
            for (int column = 0; column < width; ++column)
                if ((bits >> (width - 1 - column)) & 1) setPixel(record, column, row);
        }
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
