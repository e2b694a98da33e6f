// UTF-8 as the readers and the command line take it, and the hex digits of the text formats.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "charsets/TextCodes.h"

using namespace velmo::charsets;

// Every well-formed sequence gives its code point and moves past it; a malformed, overlong,
// surrogate or cut sequence gives nothing and leaves the place where it is.
TEST(TextCodes, NextCodePointTakesWellFormedUtf8Only) {
    const struct {
        std::string text;
        std::optional<char32_t> point;
        std::size_t length;
    } cases[] = {
        {"A", U'A', 1},
        {"\xD0\xAF", U'Я', 2},
        {"\xE4\xB8\x80", U'一', 3},
        {"\xF0\x9F\x98\x80", U'\U0001F600', 4},
        {"\xF4\x8F\xBF\xBF", U'\U0010FFFF', 4},
        {"\xC0\x81", std::nullopt, 0},          // overlong
        {"\xE0\x80\xAF", std::nullopt, 0},      // overlong
        {"\xED\xA0\x80", std::nullopt, 0},      // a surrogate
        {"\xF4\x90\x80\x80", std::nullopt, 0},  // past U+10FFFF
        {"\xD0", std::nullopt, 0},              // cut short
        {"\x80", std::nullopt, 0},              // a continuation byte alone
        {"\xD0"
         "A",
         std::nullopt, 0},  // a lead byte without its continuation
        {"\xFF", std::nullopt, 0},
        {"", std::nullopt, 0},
    };
    for (const auto& c : cases) {
        std::size_t at = 0;
        EXPECT_EQ(NextCodePoint(c.text, at), c.point) << c.text;
        EXPECT_EQ(at, c.length) << c.text;
    }
}

// What AppendUtf8 writes, NextCodePoint reads back, at each length's bounds.
TEST(TextCodes, AppendUtf8RoundTripsAtEachLengthsBounds) {
    for (const char32_t point : {U'\0', U'\x7F', U'\x80', U'\x7FF', U'\x800', U'\xD7FF', U'\xE000',
                                 U'\xFFFF', U'\U00010000', U'\U0010FFFF'}) {
        std::string text;
        AppendUtf8(text, point);
        std::size_t at = 0;
        EXPECT_EQ(NextCodePoint(text, at), point) << unsigned(point);
        EXPECT_EQ(at, text.size());
    }
}

TEST(TextCodes, HexDigitValues) {
    EXPECT_EQ(HexDigitValue('0'), 0);
    EXPECT_EQ(HexDigitValue('9'), 9);
    EXPECT_EQ(HexDigitValue('a'), 10);
    EXPECT_EQ(HexDigitValue('F'), 15);
    for (const char c : {'g', 'G', ' ', ':', '\0', '\xFF'}) EXPECT_EQ(HexDigitValue(c), -1) << c;
}
