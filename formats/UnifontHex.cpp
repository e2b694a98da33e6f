#include "UnifontHex.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <string_view>
#include <utility>

#include "charsets/TextCodes.h"
#include "font/SymbolRecord.h"
#include "font/VectorPaths.h"
#include "formats/io/FontInput.h"
#include "formats/io/FontOutput.h"
#include "glyphs/GlyphRows.h"

#if VELMO_USE_SSE2
#include <emmintrin.h>
#endif

namespace velmo::formats {

namespace {

bool isLineEnd(char c) {
    return c == '\n' || c == '\r';
}

#if VELMO_USE_SSE2

// The values of 16 hex digits, one a byte; bytes that are not digits are marked in bad.
__m128i nibblesOf(const char* digits, __m128i& bad) {
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(digits));
    const auto within = [](__m128i v, char low, char high) {
        return _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(char(low - 1))),
                             _mm_cmplt_epi8(v, _mm_set1_epi8(char(high + 1))));
    };
    const __m128i lower = _mm_or_si128(c, _mm_set1_epi8(0x20));  // 'A'..'F' to 'a'..'f'
    const __m128i isDigit = within(c, '0', '9');
    const __m128i isLetter = within(lower, 'a', 'f');
    bad = _mm_or_si128(bad, _mm_cmpeq_epi8(_mm_or_si128(isDigit, isLetter), _mm_setzero_si128()));
    return _mm_or_si128(_mm_and_si128(isDigit, _mm_sub_epi8(c, _mm_set1_epi8('0'))),
                        _mm_and_si128(isLetter, _mm_sub_epi8(lower, _mm_set1_epi8('a' - 10))));
}

// Pairs of digit values made bytes, each in the low half of a 16-bit lane: 8 bytes from 16.
__m128i bytesOf(__m128i nibbles) {
    return _mm_or_si128(_mm_and_si128(_mm_slli_epi16(nibbles, 4), _mm_set1_epi16(0x00FF)),
                        _mm_srli_epi16(nibbles, 8));
}

// Decodes 32 or 64 digits into the record layout; false if one is not a hex digit.
bool decodeRecord(const char* digits, std::size_t count, font::SymbolRecord& record) {
    __m128i bad = _mm_setzero_si128();
    font::RowMask rows[16];
    for (int half = 0; half < 2; ++half) {
        __m128i masks;
        if (count == 64) {
            // Four digits a row: each 32-bit lane of bytesOf holds a row's left and right byte.
            const __m128i a = bytesOf(nibblesOf(digits + 32 * half, bad));
            const __m128i b = bytesOf(nibblesOf(digits + 32 * half + 16, bad));
            const __m128i low = _mm_set1_epi32(0xFFFF);
            const __m128i left = _mm_packs_epi32(_mm_and_si128(a, low), _mm_and_si128(b, low));
            const __m128i right = _mm_packs_epi32(_mm_srli_epi32(a, 16), _mm_srli_epi32(b, 16));
            masks = _mm_or_si128(_mm_slli_epi16(left, 8), right);
        } else {
            // Two digits a row, the left half only.
            masks = _mm_slli_epi16(bytesOf(nibblesOf(digits + 16 * half, bad)), 8);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(rows + 8 * half), masks);
    }
    record = font::RecordOfRows(rows);
    return _mm_movemask_epi8(bad) == 0;
}

#else

// Decodes 32 or 64 digits into the record layout; false if one is not a hex digit.
bool decodeRecord(const char* digits, std::size_t count, font::SymbolRecord& record) {
    // Without a branch per digit: a bad one makes the OR of all negative.
    const auto value = [&](std::size_t i) { return charsets::HexDigitValue(digits[i]); };
    int any = 0;
    font::RowMask rows[16];
    for (std::size_t row = 0; row < 16; ++row) {
        // A row's digits, read as a number, are its mask.
        if (count == 64) {
            const std::size_t i = row * 4;
            const int a = value(i), b = value(i + 1), c = value(i + 2), e = value(i + 3);
            any |= a | b | c | e;
            rows[row] = font::RowMask(a << 12 | b << 8 | c << 4 | e);
        } else {
            const int a = value(row * 2), b = value(row * 2 + 1);
            any |= a | b;
            rows[row] = font::RowMask(a << 12 | b << 8);
        }
    }
    record = font::RecordOfRows(rows);
    return any >= 0;
}

#endif

// A line's width is its own: 32 digits are 8 columns, 64 are 16.
glyphs::GlyphTable::Width widthOfDigits(std::size_t count) {
    return count == 32 ? glyphs::GlyphTable::Width::Half : glyphs::GlyphTable::Width::Full;
}

}  // namespace

HexReader::HexReader() {
    table_.reserve(std::size_t(font::MaxSymbolCount));
}

void HexReader::fail(const std::string& what) const {
    throw glyphs::FormatError::AtLine(lineNumber_, what);
}

std::size_t HexReader::read(std::string_view text, bool last) {
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* p = begin;
    while (p < end) {
        const char* const line = p;
        // The code: hex digits up to the colon; a ninth digit already makes the line malformed.
        unsigned code = 0;
        int codeDigits = 0;
        for (int digit;
             p < end && codeDigits <= MaxCodeDigits && (digit = charsets::HexDigitValue(*p)) >= 0;
             ++p, ++codeDigits)
            code = (code << 4) | unsigned(digit);
        const bool codeEnds = p < end && *p == ':' && codeDigits > 0 && codeDigits <= MaxCodeDigits;
        // Nearly every line holds 32 or 64 digits, so a look at those two places finds its end
        // without scanning it; the decoding then proves that no line end came earlier.
        const char* lineEnd = nullptr;
        font::SymbolRecord record;
        std::ptrdiff_t digitCount = 0;
        if (codeEnds && code <= font::LastCode) {
            const char* const digits = p + 1;
            for (const std::ptrdiff_t count : {32, 64})
                if (end - digits > count && isLineEnd(digits[count])) {
                    if (decodeRecord(digits, std::size_t(count), record)) lineEnd = digits + count;
                    digitCount = count;
                    break;
                }
        }
        const bool decoded = lineEnd != nullptr;
        if (!decoded) {
            // No valid line is longer than this, so a longer one is refused before its end is
            // found: a huge line is neither scanned to its end nor kept for the next piece.
            const char* const limit =
                line + std::min<std::ptrdiff_t>(end - line, MaxLineLength + 1);
            for (lineEnd = p; lineEnd < limit && !isLineEnd(*lineEnd);) ++lineEnd;
            if (lineEnd - line > MaxLineLength) {
                ++lineNumber_;
                tooLong(line, codeEnds ? line + codeDigits : nullptr);
            }
        }
        // A line is read once its end is known: a CR at the end of this text may be the first
        // half of a CR LF.
        if (!last && (lineEnd == end || (*lineEnd == '\r' && lineEnd + 1 == end)))
            return std::size_t(line - begin);
        ++lineNumber_;
        p = lineEnd;
        p += (p < end && *p == '\r') ? 1 : 0;
        p += (p < end && *p == '\n') ? 1 : 0;
        if (decoded) {
            table_.define(code, record, widthOfDigits(std::size_t(digitCount)));
            continue;
        }
        readGlyph(line, line + codeDigits, lineEnd, code);
    }
    return text.size();
}

void HexReader::tooLong(const char* line, const char* colon) const {
    if (colon)
        fail("glyph " + std::string(line, colon) +
             " has more than 64 hex digits; expected 32 (8 wide) or 64 (16 wide)");
    fail("expected CODE:DIGITS, found '" + std::string(line, 40) + "' in a line longer than " +
         std::to_string(MaxLineLength) + " characters");
}

// The lines the quick path in read() passes over: empty lines, other widths, codes beyond the
// font, the last line without a line end, and every malformed line.
void HexReader::readGlyph(const char* line, const char* colon, const char* lineEnd, unsigned code) {
    const auto shown = [&](std::size_t length) {
        return std::string(line, std::min(std::size_t(lineEnd - line), length));
    };
    const std::size_t codeDigits = std::size_t(colon - line);
    if (colon == lineEnd) {
        if (codeDigits == 0) return;  // an empty line
        fail("expected CODE:DIGITS, found '" + shown(40) + "'");
    }
    if (*colon != ':' || codeDigits == 0 || codeDigits > MaxCodeDigits) {
        if (*colon != ':' && codeDigits > 0 && codeDigits <= MaxCodeDigits &&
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
    if (code > font::LastCode) {
        table_.report.add(glyphs::ReadReport::Kind::BeyondLastCode, 1);
        return;
    }
    font::SymbolRecord record;
    if (!decodeRecord(digits, count, record)) {
        const char* bad = digits;
        while (charsets::HexDigitValue(*bad) >= 0) ++bad;
        fail(std::string("bad hex digit '") + *bad + "' in glyph " + codeText);
    }
    table_.define(code, record, widthOfDigits(count));
}

std::string WriteHex(const glyphs::GlyphTable& table, bool narrow) {
    std::string out;
    out.reserve(table.size() * 70);
    char buffer[8];
    for (unsigned code = 0; code < table.size(); ++code) {
        if (!table.isDefined(code)) continue;
        font::RowMask rows[16];
        font::RowsOfRecord(table.record(code), rows);
        // A source's own width, where it gives one; --narrow decides for the others.
        const auto width = table.widthOf(code);
        const bool eightWide = glyphs::InkInLeftHalf(table.record(code)) &&
                               (width == glyphs::GlyphTable::Width::Half ||
                                (width == glyphs::GlyphTable::Width::Unknown && narrow));
        std::snprintf(buffer, sizeof buffer, "%04X:", code);
        out += buffer;
        for (const font::RowMask row : rows) {
            if (eightWide)
                std::snprintf(buffer, sizeof buffer, "%02X", unsigned(row >> 8));
            else
                std::snprintf(buffer, sizeof buffer, "%04X", unsigned(row));
            out += buffer;
        }
        out += '\n';
    }
    return out;
}

namespace {

// The first line is "CODE:DIGITS" with 32 or 64 hex digits.
bool looksLikeHex(std::string_view bytes) {
    const std::string_view first = bytes.substr(0, std::min(bytes.find('\n'), bytes.size()));
    const std::size_t colon = first.find(':');
    if (colon == std::string_view::npos || colon == 0 || colon > 8) return false;
    std::string_view digits = first.substr(colon + 1);
    if (!digits.empty() && digits.back() == '\r') digits.remove_suffix(1);
    const auto isHex = [](std::string_view s) {
        return std::all_of(s.begin(), s.end(),
                           [](char c) { return charsets::HexDigitValue(c) >= 0; });
    };
    return (digits.size() == 32 || digits.size() == 64) && isHex(digits) &&
           isHex(first.substr(0, colon));
}

// Hex, the one format of several megabytes, goes piece by piece, each piece appended to what
// the last one left over.
glyphs::GlyphTable readHex(FontInput& input, const ReadOptions&) {
    HexReader reader;
    for (;;) {
        const std::size_t used = reader.read(input.piece(), input.atEnd());
        if (input.atEnd()) return std::move(reader.table());
        // The reader keeps back at most one valid line's length, so a piece is never outgrown.
        input.nextPiece(used);
    }
}

void writeHex(FontOutput& output, const glyphs::GlyphTable& table, const WriteOptions& options) {
    output.write(WriteHex(table, options.own.flag("--narrow")));
}

constexpr std::string_view Names[] = {"hex"};
constexpr FormatOption WriteOwn[] = {
    {"--narrow", "",
     "hex out: write a glyph whose right half is empty 8 pixels wide, where its\n"
     "font gives no widths (a record file; other fonts keep their own)"},
};

}  // namespace

extern constinit const FormatRow HexFormat = {
    .names = Names,
    .extensions = Names,
    .description = "GNU Unifont .hex",
    .title = "hex",
    .looksLike = looksLikeHex,
    .read = readHex,
    .write = writeHex,
    .writeOptions = WriteOwn,
    .text = true,
    .baseline = UnifontBaseline,
};

}  // namespace velmo::formats
