// What Unicode says of a character, from the table ICU makes when building, and text of unknown
// origin decoded.

#include <gtest/gtest.h>

#include <string_view>

#include "charsets/TextDecoding.h"
#include "charsets/UnicodeClasses.h"

using namespace velmo::charsets;

// Blank is right for white space, controls, default-ignorables and the blank braille pattern;
// a format character that shows (U+0600 ARABIC NUMBER SIGN) and every letter need ink.
TEST(UnicodeClasses, ExpectedBlankAndControlAsUnicodeSaysThem) {
    const struct {
        char32_t point;
        bool blank, control;
    } cases[] = {
        {U'\t', true, true},    {U' ', true, false},     {0xA0, true, false},
        {0x3000, true, false},  {0x200B, true, false},   {0xFE0F, true, false},
        {0x3164, true, false},  {0x115F, true, false},   {0x2800, true, false},
        {0x85, true, true},     {U'A', false, false},    {0x0600, false, false},
        {0x4E00, false, false}, {0x1F600, false, false}, {0xE0001, true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsExpectedBlank(c.point), c.blank) << std::hex << unsigned(c.point);
        EXPECT_EQ(IsControl(c.point), c.control) << std::hex << unsigned(c.point);
    }
}

// Letters are Unicode's L of every script; digits, signs and the lines drawn to join their
// neighbours are not.
TEST(UnicodeClasses, LettersAsUnicodeSaysThem) {
    for (const char32_t letter :
         {U'A', U'z', U'ß', U'Ŵ', U'Ω', U'Ж', U'ё', U'ǅ', U'ʰ', U'国', U'あ'})
        EXPECT_TRUE(IsLetter(letter)) << std::hex << unsigned(letter);
    for (const char32_t other : {U'0', U'_', U'—', U'─', U'█', U'@', U' ', U'\u0301', U'¥'})
        EXPECT_FALSE(IsLetter(other)) << std::hex << unsigned(other);
}

// The script of a character as Unicode's Script property gives it, named as Unicode spells it;
// what scripts share is Common, a mark takes Inherited, private use and unassigned points
// Unknown (number 0), and each name has one number.
TEST(UnicodeClasses, ScriptAsUnicodeNamesIt) {
    const struct {
        char32_t point;
        std::string_view script;
    } cases[] = {
        {U'A', "Latin"},       {0x00E6, "Latin"},
        {0x0391, "Greek"},     {0x03C9, "Greek"},
        {0x0387, "Common"},    {0x03E2, "Coptic"},
        {0x0410, "Cyrillic"},  {0x0488, "Cyrillic"},
        {0x0301, "Inherited"}, {U'1', "Common"},
        {0x2500, "Common"},    {0x4E00, "Han"},
        {0x3042, "Hiragana"},  {0x30A2, "Katakana"},
        {0xAC00, "Hangul"},    {0x1400 + 1, "Canadian Aboriginal"},
        {0xE000, "Unknown"},   {0x0378, "Unknown"},
        {0x20000, "Han"},      {0x10FFFF, "Unknown"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScriptOf(c.point).name, c.script) << std::hex << unsigned(c.point);
    EXPECT_EQ(ScriptOf(0xE000).number, 0u);
    EXPECT_EQ(ScriptOf(0x0391).number, ScriptOf(0x03C9).number);
    EXPECT_NE(ScriptOf(0x0391).number, ScriptOf(0x0410).number);
    EXPECT_LT(ScriptOf(0x4E00).number, ScriptCount());
}

// What one glyph a code, left to right, shows other than written, as ICU's Bidi_Class,
// Joining_Type and General_Category say; nothing of what shows nothing.
TEST(UnicodeClasses, NotAsWrittenAsIcuClassesIt) {
    using namespace NotAsWritten;
    const struct {
        char32_t point;
        unsigned bits;
    } cases[] = {
        {U'A', 0},
        {0x05D0, RightToLeft},            // א: Hebrew, joins nothing
        {0x0627, RightToLeft | Joining},  // ا: right-joining
        {0x0628, RightToLeft | Joining},  // ب: dual-joining
        {0x0640, RightToLeft | Joining},  // tatweel: join-causing
        {0x0710, RightToLeft | Joining},  // Syriac alaph
        {0x1820, Joining},                // Mongolian a, written top to bottom
        {0x0E31, CombiningMark},          // Thai mai han-akat (Mn)
        {0x0E01, 0},                      // Thai ko kai
        {0x093E, CombiningMark},          // Devanagari sign aa (Mc)
        {0x0301, CombiningMark},          // combining acute of NFD Latin
        {0x064E, CombiningMark},          // fatha: Mn, transparent (T) in joining
        {0x0661, 0},                      // Arabic-Indic digit one: AN, not R or AL
        {0x200D, 0},                      // zero width joiner: expected blank
        {0x200F, 0},                      // right-to-left mark: expected blank
        {0xFE00, 0},                      // variation selector: expected blank
        {0x05FF, 0},                      // unassigned in the Hebrew block
    };
    for (const auto& c : cases)
        EXPECT_EQ(NotAsWrittenOf(c.point), c.bits) << std::hex << unsigned(c.point);
}

TEST(TextDecoding, TextFilesAreUtf8Utf16OrTheSetGiven) {
    EXPECT_EQ(DecodeTextFile("\xEF\xBB\xBFЖ", std::nullopt).points, U"Ж");
    EXPECT_EQ(DecodeTextFile(std::string("\xFF\xFE\x16\x04", 4), std::nullopt).points, U"Ж");
    EXPECT_EQ(DecodeTextFile(std::string("\xFE\xFF\x04\x16", 4), std::nullopt).points, U"Ж");
    // CP1251's Ж is 0xC6, no UTF-8: the set given reads it, else the byte is skipped and said.
    const DecodedText cp1251 = DecodeTextFile("\xC6", std::string("CP1251"));
    EXPECT_EQ(cp1251.points, U"Ж");
    EXPECT_FALSE(cp1251.malformed);
    // Sets that compose hold a letter back until the end: the last one is still read.
    EXPECT_EQ(DecodeTextFile("abc", std::string("CP1258")).points, U"abc");
    EXPECT_EQ(DecodeTextFile("\xF9\xE5", std::string("CP1255")).points, U"שו");
    const DecodedText unknown = DecodeTextFile("a\xC6", std::nullopt);
    EXPECT_EQ(unknown.points, U"a");
    EXPECT_TRUE(unknown.malformed);
    EXPECT_TRUE(KnownTextSet("KOI8-R"));
    EXPECT_FALSE(KnownTextSet("NO-SUCH-SET"));
}
