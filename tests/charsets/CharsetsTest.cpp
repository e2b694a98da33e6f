// Legacy character sets by the names fonts give them, and their codes in Unicode through iconv.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "charsets/Charsets.h"

using namespace velmo::charsets;

namespace {

// Formats a code for failure messages as "0x" followed by upper-case hex digits, so 0xA4A2 prints
// as "0xA4A2". The 16-byte buffer holds "0x", the eight digits of the largest 32-bit unsigned
// value and the terminating NUL.
std::string hex(unsigned code) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", code);
    return text;
}

}  // namespace

// Checks that registry and encoding are matched in any case ("KOI8" and "koi8"), that both may
// come in one registry string ("KOI8-U" with an empty encoding), and that a part number with a
// leading zero ("05") names the same set.
TEST(Charsets, RegistriesMapTheirCodesToUnicode) {
    // A case gives what a font reports (registry and encoding), one code in that set, the code
    // point it must map to (or nullopt where the set has no single character there), and the
    // display name the set must report.
    struct Case {
        std::string registry, encoding;
        unsigned code;
        std::optional<char32_t> unicode;
        std::string name;
    };
    // The 94 x 94 codes are two bytes, row and cell, each offset by 0x20 in the GL form and by
    // 0xA0 in the GR form. So row 16, cell 19 is 0x3033; row 82, cell 45 is 0xF2CD in GR; row 22,
    // cell 38 is 0x3646. Likewise, 0x2422 and 0xA4A2 are the same character, 0x8080 apart. A
    // second byte of 0x7F lies past the 94 cells 0x21 to 0x7E, and 0x41 has no second byte at all.
    const std::vector<Case> cases = {
        {"KOI8", "R", 0xE1, U'А', "KOI8-R"},
        {"koi8", "r", 0x41, U'A', "KOI8-R"},
        {"KOI8-U", "", 0xA4, U'є', "KOI8-U"},  // the registry and encoding in one
        {"Microsoft", "CP1251", 0xC0, U'А', "CP1251"},
        {"microsoft", "cp1252", 0x80, U'€', "CP1252"},
        {"microsoft", "cp1252", 0x81, std::nullopt, "CP1252"},  // a hole of CP1252
        {"ISO8859", "5", 0xB0, U'А', "ISO 8859-5"},
        {"iso8859", "2", 0xA1, U'Ą', "ISO 8859-2"},
        {"ISO8859", "5", 0x100, std::nullopt, "ISO 8859-5"},  // no code of one byte
        {"ISO8859", "05", 0xB0, U'А', "ISO 8859-5"},
        {"Paratype", "PT154", 0xC0, U'А', "PT154"},
        {"IBM", "CP866", 0x80, U'А', "CP866"},
        {"ibm", "cp437", 0x80, U'Ç', "CP437"},
        {"tis620.2529", "0", 0xA1, U'ก', "TIS-620"},
        // 94 x 94 sets: the code in its GL form, or GR, through EUC.
        {"JISX0208.1990", "0", 0x2422, U'あ', "JIS X 0208 (EUC-JP)"},
        {"jisx0208.1983", "0", 0xA4A2, U'あ', "JIS X 0208 (EUC-JP)"},
        // The 1978 order: the codes of 1983's exchanged pairs and moved kanji hold their 1978
        // characters (16-19 鰺, 82-45 鯵, 22-38 堯), the others as EUC-JP has them.
        {"JISC6226.1978", "0", 0x3021, U'亜', "JIS C 6226-1978 (EUC-JP, 1978 order)"},
        {"JISC6226.1978", "0", 0x3033, U'鰺', "JIS C 6226-1978 (EUC-JP, 1978 order)"},
        {"JISC6226.1978", "0", 0xF2CD, U'鯵', "JIS C 6226-1978 (EUC-JP, 1978 order)"},
        {"JISC6226.1978", "0", 0x3646, U'堯', "JIS C 6226-1978 (EUC-JP, 1978 order)"},
        {"JISC6226.1978", "0", 0x2922, std::nullopt, "JIS C 6226-1978 (EUC-JP, 1978 order)"},
        {"JISC6226.1983", "0", 0x3033, U'鯵', "JIS C 6226 (EUC-JP)"},
        {"JISX0208.1990", "0", 0x2922, std::nullopt, "JIS X 0208 (EUC-JP)"},  // an empty row
        {"JISX0208.1990", "0", 0x41, std::nullopt, "JIS X 0208 (EUC-JP)"},    // not two bytes
        {"JISX0208.1990", "0", 0x217F, std::nullopt, "JIS X 0208 (EUC-JP)"},  // past 94
        {"JISX0212.1990", "0", 0x3021, U'丂', "JIS X 0212 (EUC-JP)"},
        // Two code points (a kana and a sound mark): no single code to give.
        {"JISX0213.2000", "1", 0x2477, std::nullopt, "JIS X 0213 plane 1 (EUC-JISX0213)"},
        {"GB2312.1980", "0", 0x3021, U'啊', "GB 2312 (EUC-CN)"},
        {"GB2312.80&GB8565.88", "0", 0x3021, U'啊', "GB 2312 (EUC-CN)"},
        {"KSC5601.1987", "0", 0x3021, U'가', "KS C 5601 (EUC-KR)"},
        {"CNS11643.1992", "1", 0x4421, U'一', "CNS 11643 plane 1 (EUC-TW)"},
        {"CNS11643.1992", "2", 0x2121, U'乂', "CNS 11643 plane 2 (EUC-TW)"},
        {"cns11643.1992", "3", 0x2121, U'丨', "CNS 11643 plane 3 (EUC-TW)"},
        {"Big5.ETen", "0", 0xA440, U'一', "Big5"},
        {"big5", "0", 0xA140, U'　', "Big5"},
        {"BIG5", "0", 0x7F40, std::nullopt, "Big5"},
    };
    // Every failure names the registry, encoding and code, since a single loop runs all the cases.
    for (const Case& c : cases) {
        const std::string what = c.registry + "-" + c.encoding + " " + hex(c.code);
        // ASSERT_TRUE ends the test at the first set that is not recognised at all, before the
        // lines below dereference the empty optional.
        const auto charset = CharsetOfRegistry(c.registry, c.encoding);
        ASSERT_TRUE(charset) << what;
        // Every set here is Mapped, including the cases whose code has no character. A hole or an
        // out-of-range code in a known set gives nullopt from toUnicode; it does not make the set
        // one that cannot be mapped.
        EXPECT_EQ(charset->kind(), Charset::Kind::Mapped) << what;
        EXPECT_EQ(charset->name(), c.name) << what;
        EXPECT_EQ(charset->toUnicode(c.code), c.unicode) << what;
    }
}

// CharsetOfWindows takes an integer charset number and returns a Charset directly, not an
// optional, so every number here must give a set. The multi-byte set of number 128 still maps a
// single byte that stands alone, such as 0xB1.
TEST(Charsets, WindowsCharsetsMapTheirBytes) {
    struct Case {
        int charset;
        unsigned code;
        std::optional<char32_t> unicode;
    };
    const std::vector<Case> cases = {
        {0, 0x80, U'€'},           {0, 0xE9, U'é'},
        {204, 0xC0, U'А'},         {238, 0xA5, U'Ą'},
        {161, 0xC1, U'Α'},         {162, 0xD0, U'Ğ'},
        {177, 0xE0, U'א'},         {178, 0xC7, U'ا'},
        {186, 0xC0, U'Ą'},         {255, 0x80, U'Ç'},
        {222, 0xA1, U'ก'},         {128, 0xB1, U'ｱ'},  // CP932's half-width kana stand alone
        {128, 0x88, std::nullopt},                     // a lead byte alone is no character
    };
    for (const Case& c : cases)
        EXPECT_EQ(CharsetOfWindows(c.charset).toUnicode(c.code), c.unicode)
            << c.charset << " " << hex(c.code);
    // Only the name of set 204 is checked; the loop above checks codes alone.
    EXPECT_EQ(CharsetOfWindows(204).name(), "CP1251");
}

// Both ISO10646 registries are Unicode itself: isUnicode holds, and toUnicode returns the code
// unchanged, so 0x4E00 stays U+4E00.
TEST(Charsets, UnicodeMapsNothingAndAnUnknownSetIsRefusedByName) {
    for (const auto& [registry, encoding] : std::vector<std::pair<std::string, std::string>>{
             {"ISO10646", "1"}, {"iso10646.indian", "1"}}) {
        const auto unicode = CharsetOfRegistry(registry, encoding);
        ASSERT_TRUE(unicode);
        EXPECT_TRUE(unicode->isUnicode()) << registry;
        EXPECT_EQ(unicode->toUnicode(0x4E00), U'一');
    }

    // A registry that no table knows still yields a Charset, named as the registry and encoding
    // joined by '-'. That set is not mappable and maps no code, 'A' included.
    const auto lao = CharsetOfRegistry("MuleLao", "1");
    ASSERT_TRUE(lao);
    EXPECT_FALSE(lao->mappable());
    EXPECT_EQ(lao->name(), "MuleLao-1");
    EXPECT_EQ(lao->toUnicode('A'), std::nullopt);
    // (A reader refuses an unknown set: tests/glyphs/CharsetMappingTest.cpp.)
    // Names that look like a known one but are not.
    for (const auto& [registry, encoding] :
         std::vector<std::pair<std::string, std::string>>{{"ISO8859", "12"},
                                                          {"ISO8859", "17"},
                                                          {"ISO8859", "0"},
                                                          {"ISO8859", "99999999999999999999"},
                                                          {"microsoft", "cp99999"},
                                                          {"koi8", "q"}}) {
        // Each look-alike name is recognised as a set but is not mappable. ISO8859 parts 12, 17
        // and 0, a part number too long for a 64-bit integer, an unknown code page and a KOI8
        // letter with no table must none of them land on a known table.
        const auto charset = CharsetOfRegistry(registry, encoding);
        ASSERT_TRUE(charset);
        EXPECT_FALSE(charset->mappable()) << registry << "-" << encoding;
    }
    // An empty registry and encoding give no Charset at all, which is different from the
    // unmappable sets above.
    EXPECT_EQ(CharsetOfRegistry("", ""), std::nullopt);  // a font that tells no set
}

// CharsetOfXlfd takes the registry and encoding from the last two '-'-separated fields of the name
// and reports the set's name, "Unicode" for iso10646-1. Four names give nullopt: one whose last
// two fields are empty, one with no dashes, the short "-a-b-KOI8-R", and the empty name.
TEST(Charsets, AnXlfdNamesItsSetInItsLastTwoFields) {
    struct Case {
        std::string name;
        std::optional<std::string> charset;
    };
    const std::vector<Case> cases = {
        {"-ETen-Fixed-Medium-R-Normal--16-150-75-75-C-160-Big5.ETen-0", "Big5"},
        {"-xos4-Terminus-Medium-R-Normal--16-160-72-72-C-80-KOI8-R", "KOI8-R"},
        {"-misc-fixed-medium-r-normal--16-160-72-72-c-80-iso10646-1", "Unicode"},
        {"-Misc-Fixed-Medium-R-Normal--16-150-75-75-C-160-JISX0208.1990-0", "JIS X 0208 (EUC-JP)"},
        {"-misc-fixed-medium-r-normal--16-160-72-72-c-80-MuleLao-1", "MuleLao-1"},
        {"-misc-fixed-medium-r-normal--16-160-72-72-c-80--", std::nullopt},
        {"fixed", std::nullopt},
        {"-a-b-KOI8-R", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto charset = CharsetOfXlfd(c.name);
        // Turns the optional Charset into an optional name, so a found set and a missing one are
        // compared in a single EXPECT_EQ.
        EXPECT_EQ(charset ? std::optional<std::string>(charset->name()) : std::nullopt, c.charset)
            << c.name;
    }
}
