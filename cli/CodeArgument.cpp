/*
 * Parses codes given on the command line: a decimal, U+ or 0x number, or a single UTF-8 character,
 * each checked against the font's last code. ParseCodeRange splits FIRST-LAST at a dash and parses
 * each side with ParseSymbolCode.
 */
#include "CodeArgument.h"

#include <cstdio>

#include "CommandLine.h"
#include "charsets/TextCodes.h"

namespace velmo::cli {

namespace {

std::optional<unsigned> parseNumber(const std::string& digits, int base) {
    // At most eight digits keep value * base within 32 bits: FFFFFFFF is the largest hexadecimal
    // value and 99999999 the largest decimal one, so no accepted input overflows.
    if (digits.empty() || digits.size() > 8) return std::nullopt;
    unsigned value = 0;
    for (char c : digits) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return std::nullopt;
        value = value * unsigned(base) + unsigned(digit);
    }
    return value;
}

// The code point of text when it is exactly one well-formed UTF-8 character.
std::optional<unsigned> singleCharacter(const std::string& text) {
    std::size_t at = 0;
    const auto point = charsets::NextCodePoint(text, at);
    if (!point || at != text.size()) return std::nullopt;
    return unsigned(*point);
}

}  // namespace

std::optional<font::SymbolCode> ParseSymbolCode(const std::string& text, std::string& error) {
    std::optional<unsigned> value;
    // Digits alone are always read as decimal, so "5" is 5 and not the character 5 (U+0035).
    const bool allDigits =
        !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
    if (allDigits) {
        value = parseNumber(text, 10);
    } else if (text.size() > 2 && (text[0] == 'U' || text[0] == 'u') && text[1] == '+') {
        value = parseNumber(text.substr(2), 16);
    } else if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        value = parseNumber(text.substr(2), 16);
    } else if (auto point = singleCharacter(text)) {
        // A character past the 16-bit range, such as an emoji, fails here, and the message gives
        // its code.
        if (*point > font::LastCode) {
            error =
                "'" + text + "' is " + FormatCode(*point) + ", outside the 16-bit range of a font";
            return std::nullopt;
        }
        return font::SymbolCode(*point);
    } else {
        error = "'" + text + "' is no code: give U+0041, 0x41, 65 or a single character";
        return std::nullopt;
    }
    if (!value) {
        error = "'" + text + "' is no valid number";
        return std::nullopt;
    }
    if (*value > font::LastCode) {
        error = "'" + text + "' is outside the 16-bit range of a font (U+0000 to U+FFFF)";
        return std::nullopt;
    }
    return font::SymbolCode(*value);
}

glyphs::CodeRange ParseCodeRange(const std::string& option, const std::string& range) {
    // The search starts at index 1, so a leading dash is no separator; the first dash after that
    // splits the text, so "0x41-0x5A" gives 0x41 and 0x5A.
    const auto dash = range.find('-', 1);
    std::string problem;
    const auto first =
        dash == std::string::npos ? std::nullopt : ParseSymbolCode(range.substr(0, dash), problem);
    const auto last =
        dash == std::string::npos ? std::nullopt : ParseSymbolCode(range.substr(dash + 1), problem);
    // The detail of either parse error is dropped in favour of one message that names the whole
    // range. A reversed range such as 0x5A-0x41 is refused as well.
    if (!first || !last || *first > *last)
        throw UsageError(option + " takes FIRST-LAST, such as U+0400-U+04FF, not '" + range + "'");
    return {*first, *last};
}

}  // namespace velmo::cli
