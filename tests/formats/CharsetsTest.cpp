/*
 * Tests how fonts in legacy character sets are brought to Unicode codes. CharsetOfRegistry,
 * CharsetOfWindows and CharsetOfXlfd pick a Charset from a registry and encoding pair, a Windows
 * charset number or an XLFD name. The Charset gives a name, a kind and toUnicode for single codes,
 * and RequireMappable refuses sets it cannot map. The oracle tests read installed fonts and
 * compare every glyph with the same glyph reached another way: through Terminus's Unicode font,
 * through Python's codecs, or through BDFs converted by pcf2bdf.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "charsets/Charsets.h"
#include "formats/Bdf.h"
#include "formats/FontFormats.h"
#include "support/Refusal.h"
#include "support/TestFiles.h"

using namespace velmo::formats;
using namespace velmo::glyphs;
using namespace velmo::charsets;
using namespace velmo::testing;

namespace {

// These are the folders of installed fonts that the oracle tests below read.
const std::string MiscFonts = "/usr/share/fonts/X11/misc/";
const std::string WineFonts = "/usr/share/wine/fonts/";

// Formats a code as "0x" followed by uppercase hex, such as 0x44F, for failure messages. The
// 16-byte buffer holds any 32-bit unsigned value with its prefix and terminator.
std::string hex(unsigned code) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", code);
    return text;
}

// Counts the codes the table defines. This can be fewer than size(), which also spans undefined
// codes.
std::size_t definedCount(const GlyphTable& table) {
    std::size_t count = 0;
    for (unsigned code = 0; code < table.size(); ++code) count += table.isDefined(code);
    return count;
}

// Returns the value of the first source detail with that name. If there is none it returns
// "(none)", so a comparison fails with a readable value.
std::string detail(const GlyphTable& table, const std::string& what) {
    for (const auto& [name, value] : table.source.details)
        if (name == what) return value;
    return "(none)";
}

}  // namespace

TEST(Charsets, RegistriesMapTheirCodesToUnicode) {
    struct Case {
        std::string registry, encoding;
        unsigned code;
        std::optional<char32_t> unicode;
        std::string name;
    };
    // The pairs of rows for KOI8, microsoft, iso8859 and "05" expect registry names to match
    // regardless of case and a leading zero in the encoding to be accepted.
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
        {"JISC6226.1978", "0", 0x3021, U'亜', "JIS C 6226 (EUC-JP)"},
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
    // Each case must give a Mapped charset with the expected name and the expected mapping of its
    // code. The mapping is empty for holes, for codes wider than the set and for codes that stand
    // for two code points.
    for (const Case& c : cases) {
        const std::string what = c.registry + "-" + c.encoding + " " + hex(c.code);
        const auto charset = CharsetOfRegistry(c.registry, c.encoding);
        ASSERT_TRUE(charset) << what;
        EXPECT_EQ(charset->kind(), Charset::Kind::Mapped) << what;
        EXPECT_EQ(charset->name(), c.name) << what;
        EXPECT_EQ(charset->toUnicode(c.code), c.unicode) << what;
    }
}

TEST(Charsets, WindowsCharsetsMapTheirBytes) {
    struct Case {
        int charset;
        unsigned code;
        std::optional<char32_t> unicode;
    };
    // The Windows charset number chooses the code page. Charset 0 must read 0x80 as the euro sign,
    // as CP1252 does, and 128 maps single bytes only, so a lead byte gives nothing.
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
    EXPECT_EQ(CharsetOfWindows(204).name(), "CP1251");
}

TEST(Charsets, UnicodeMapsNothingAndAnUnknownSetIsRefusedByName) {
    // Both the plain and the "indian" ISO10646 registries count as Unicode, and toUnicode returns
    // their code unchanged, as 0x4E00 shows.
    for (const auto& [registry, encoding] : std::vector<std::pair<std::string, std::string>>{
             {"ISO10646", "1"}, {"iso10646.indian", "1"}}) {
        const auto unicode = CharsetOfRegistry(registry, encoding);
        ASSERT_TRUE(unicode);
        EXPECT_TRUE(unicode->isUnicode()) << registry;
        EXPECT_EQ(unicode->toUnicode(0x4E00), U'一');
    }

    // MuleLao is a set known by name but not mappable. Its name is built from registry and
    // encoding, and even 'A' maps to nothing.
    const auto lao = CharsetOfRegistry("MuleLao", "1");
    ASSERT_TRUE(lao);
    EXPECT_FALSE(lao->mappable());
    EXPECT_EQ(lao->name(), "MuleLao-1");
    EXPECT_EQ(lao->toUnicode('A'), std::nullopt);
    // RequireMappable's refusal names the file given to named and the set. When nothing is
    // refused, refusal returns "(accepted)", as the KOI8-R case expects.
    EXPECT_EQ(refusal([&] { named("lao.pcf", [&] { return RequireMappable(*lao); }); }),
              "lao.pcf: character set MuleLao-1 cannot be mapped to Unicode");
    // Windows charset 2 cannot be mapped either, and its name is given as "Windows" followed by
    // the number.
    EXPECT_EQ(
        refusal([&] { named("symbol.fon", [&] { return RequireMappable(CharsetOfWindows(2)); }); }),
        "symbol.fon: character set Windows 2 cannot be mapped to Unicode");
    EXPECT_EQ(refusal([&] {
                  named("k.pcf", [&] { return RequireMappable(*CharsetOfRegistry("KOI8", "R")); });
              }),
              "(accepted)");
    // Names that look like a known one but are not.
    for (const auto& [registry, encoding] :
         std::vector<std::pair<std::string, std::string>>{{"ISO8859", "12"},
                                                          {"ISO8859", "17"},
                                                          {"ISO8859", "0"},
                                                          {"ISO8859", "99999999999999999999"},
                                                          {"microsoft", "cp99999"},
                                                          {"koi8", "q"}}) {
        // Each of these familiar-looking names, including an encoding too large for any integer,
        // still gives a charset, only an unmappable one.
        const auto charset = CharsetOfRegistry(registry, encoding);
        ASSERT_TRUE(charset);
        EXPECT_FALSE(charset->mappable()) << registry << "-" << encoding;
    }
    // An empty registry and encoding give no charset at all, unlike the unknown names above.
    EXPECT_EQ(CharsetOfRegistry("", ""), std::nullopt);  // a font that tells no set
}

TEST(Charsets, AnXlfdNamesItsSetInItsLastTwoFields) {
    struct Case {
        std::string name;
        std::optional<std::string> charset;
    };
    // The last two dash-separated fields are read as registry and encoding. Empty fields, a name
    // without dashes and one too short for an XLFD give no charset, while MuleLao-1 still gives a
    // named, unmappable one.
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
        EXPECT_EQ(charset ? std::optional<std::string>(charset->name()) : std::nullopt, c.charset)
            << c.name;
    }
}

// Terminus's fonts of legacy sets hold the same glyphs as its Unicode one: each of their codes
// mapped must land on the Unicode font's glyph.
TEST(Oracles, TerminusLegacySetsLandWhereTheUnicodeFontHasTheirGlyphs) {
    const std::string unicodePath = MiscFonts + "ter-u16n_unicode.pcf.gz";
    // The Unicode font and the KOI8-R font are both read after the case loop without a check of
    // their own, so both are given here.
    requireFiles({unicodePath, MiscFonts + "ter-u16n_koi8-r.pcf.gz"});
    // Passing std::nullopt as the format lets ReadFont find it. Every legacy font is compared
    // against this Unicode table.
    const GlyphTable unicode = ReadFont(unicodePath, std::nullopt);
    struct Case {
        std::string file, charset;
        std::size_t codes;
    };
    // codes is how many codes each font maps. The "character set" detail must state the same
    // number, with none left out.
    const std::vector<Case> cases = {
        {"ter-u16n_koi8-r.pcf.gz", "KOI8-R", 251},
        {"ter-u16n_koi8-u.pcf.gz", "KOI8-U", 251},
        {"ter-u16n_cp1251.pcf.gz", "CP1251", 250},
        {"ter-u16n_iso-8859-5.pcf.gz", "ISO 8859-5", 219},
        {"ter-u16n_pt154.pcf.gz", "PT154", 251},
    };
    for (const Case& c : cases) {
        const std::string path = MiscFonts + c.file;
        // A font that is not installed adds a failure, and the loop goes on with the next case.
        if (!std::filesystem::exists(path)) {
            ADD_FAILURE() << path << " missing: run scripts/setup.sh";
            continue;
        }
        const GlyphTable legacy = ReadFont(path, std::nullopt);
        EXPECT_EQ(detail(legacy, "character set"), c.charset + " (" + std::to_string(c.codes) +
                                                       " codes mapped to Unicode, 0 left out)");
        EXPECT_EQ(legacy.report.countOf(velmo::glyphs::ReadReport::Kind::Unmapped), 0u) << c.file;
        EXPECT_TRUE(legacy.report.notes.empty()) << c.file;
        // A code is wrong when the legacy font defines it and the Unicode font lacks it or draws
        // it differently. Codes only the Unicode font has do not count.
        std::vector<unsigned> wrong;
        for (unsigned code = 0; code < legacy.size(); ++code)
            if (legacy.isDefined(code) &&
                (!unicode.isDefined(code) || unicode.records[code] != legacy.records[code]))
                wrong.push_back(code);
        EXPECT_EQ(definedCount(legacy), c.codes) << c.file;
        EXPECT_TRUE(wrong.empty()) << c.file << ": " << wrong.size() << " glyphs differ, first "
                                   << hex(wrong.empty() ? 0 : wrong[0]);
    }
    // The Cyrillic of KOI8-R is at its Unicode codes, none left at its own.
    const GlyphTable koi8 = ReadFont(MiscFonts + "ter-u16n_koi8-r.pcf.gz", std::nullopt);
    // U+0410 to U+044F are the basic Cyrillic capitals and small letters, which the KOI8-R letters
    // must reach.
    for (unsigned code = 0x410; code <= 0x44F; ++code) EXPECT_TRUE(koi8.isDefined(code)) << code;
    std::vector<unsigned> latin;  // of U+00C0 to U+00FF, KOI8-R has only the division sign
    // KOI8-R's own bytes 0xC0 to 0xFF hold Cyrillic letters, so of these codes only the Unicode
    // division sign may be defined.
    for (unsigned code = 0xC0; code <= 0xFF; ++code)
        if (koi8.isDefined(code)) latin.push_back(code);
    EXPECT_EQ(latin, std::vector<unsigned>{0xF7});
}

// The CJK fonts of xfonts-intl-* against Python's own codecs: the font re-encoded to Unicode
// by them, compiled again, reads cell for cell as the font read through its character set.
TEST(Oracles, CjkFontsLandAtTheCodesPythonsCodecsGiveThem) {
    struct Case {
        std::string file, codec, charset;
        // kept and unmapped are the two counts the Python script writes to stderr: the glyphs it
        // re-encoded and the glyphs its codec refused.
        std::size_t kept, unmapped;  // by Python's codec
    };
    const std::vector<Case> cases = {
        {"j90-16.pcf.gz", "euc_jp", "JIS X 0208 (EUC-JP)", 6879, 0},
        // GB 8565's additions have no place in EUC-CN.
        {"guob16.pcf.gz", "gb2312", "GB 2312 (EUC-CN)", 7445, 998},
    };
    // Only the first font is required up front; the second is checked inside the loop.
    requireFiles(
        {MiscFonts + cases[0].file, "/usr/bin/pcf2bdf", "/usr/bin/bdftopcf", "/usr/bin/python3"});
    TempDir dir;
    // Codes as GL pairs; glyphs whose bytes the codec refuses are dropped and counted.
    const std::string script =
        "import re, sys\n"
        "codec = sys.argv[1]\n"
        "text = sys.stdin.read()\n"
        "head, rest = text.split('STARTCHAR', 1)\n"
        "blocks = re.findall(r'STARTCHAR.*?ENDCHAR\\n', 'STARTCHAR' + rest, re.S)\n"
        "kept, dropped = [], 0\n"
        "for block in blocks:\n"
        "    code = int(re.search(r'^ENCODING (\\d+)', block, re.M).group(1))\n"
        "    try:\n"
        "        point = bytes([(code >> 8) | 0x80, (code & 0xFF) | 0x80]).decode(codec)\n"
        "    except UnicodeDecodeError:\n"
        "        point = ''\n"
        "    if len(point) != 1:\n"
        "        dropped += 1\n"
        "        continue\n"
        "    kept.append(re.sub(r'^ENCODING \\d+', 'ENCODING %d' % ord(point), block, "
        "flags=re.M))\n"
        "head = re.sub(r'^CHARSET_REGISTRY .*$', 'CHARSET_REGISTRY \"ISO10646\"', head, "
        "flags=re.M)\n"
        "head = re.sub(r'^CHARSET_ENCODING .*$', 'CHARSET_ENCODING \"1\"', head, flags=re.M)\n"
        "head = re.sub(r'^CHARS \\d+$', 'CHARS %d' % len(kept), head, flags=re.M)\n"
        "sys.stdout.write(head + ''.join(kept) + 'ENDFONT\\n')\n"
        "sys.stderr.write('%d %d' % (len(kept), dropped))\n";
    // The script splits the BDF into its header and its STARTCHAR to ENDCHAR blocks. For each
    // block it sets the high bit of both code bytes to form EUC bytes and decodes them with the
    // codec. A block is kept only when decoding gives exactly one character, and its ENCODING is
    // rewritten to that character. The header is then relabelled ISO10646-1 with the kept count.
    std::ofstream(dir.file("reencode.py")) << script;
    for (const Case& c : cases) {
        const std::string path = MiscFonts + c.file;
        if (!std::filesystem::exists(path)) {
            ADD_FAILURE() << path << " missing: run scripts/setup.sh";
            continue;
        }
        // The pipeline decompresses the PCF, converts it to BDF, re-encodes it with the codec and
        // compiles the result back to PCF, leaving the two counts in the count file.
        ASSERT_TRUE(run("zcat " + path + " | pcf2bdf | /usr/bin/python3 " +
                        dir.file("reencode.py") + " " + c.codec + " > " + dir.file("uni.bdf") +
                        " 2> " + dir.file("count") + " && bdftopcf -o " + dir.file("uni.pcf") +
                        " " + dir.file("uni.bdf")))
            << c.file;
        EXPECT_EQ(slurp(dir.file("count")),
                  std::to_string(c.kept) + " " + std::to_string(c.unmapped));
        const GlyphTable oracle = ReadFont(dir.file("uni.pcf"), std::nullopt);
        const GlyphTable table = ReadFont(path, std::nullopt);
        // The reader must leave out exactly as many glyphs as the codec refused, and name the set
        // they came from.
        EXPECT_EQ(table.report.countOf(velmo::glyphs::ReadReport::Kind::Unmapped), c.unmapped)
            << c.file;
        EXPECT_EQ(table.report.unmappedFrom, c.charset);
        EXPECT_EQ(definedCount(table), c.kept) << c.file;
        // The two tables must have the same size and agree on every code, both on whether it is
        // defined and on its pixels.
        EXPECT_EQ(table.size(), oracle.size()) << c.file;
        std::vector<unsigned> wrong;
        // Looping up to the larger size also catches codes that only one table defines.
        for (unsigned code = 0; code < std::max(table.size(), oracle.size()); ++code)
            if (table.isDefined(code) != oracle.isDefined(code) ||
                (table.isDefined(code) && table.records[code] != oracle.records[code]))
                wrong.push_back(code);
        EXPECT_TRUE(wrong.empty()) << c.file << ": " << wrong.size() << " codes differ, first U+"
                                   << hex(wrong.empty() ? 0 : wrong[0]);
    }
}

// Wine's System font in Windows Cyrillic (dfCharSet 204), and in ANSI, which is CP1252 and not
// Latin-1 at 0x80 to 0x9F.
TEST(Oracles, WindowsFontsLandByTheirHeadersCharset) {
    // vgasysr.fon is the Cyrillic System font and vgasys.fon the ANSI one.
    const std::string cyrillic = WineFonts + "vgasysr.fon", ansi = WineFonts + "vgasys.fon";
    requireFiles({cyrillic, ansi});
    const GlyphTable russian = ReadFont(cyrillic, std::nullopt);
    EXPECT_EQ(detail(russian, "character set"),
              "CP1251 (223 codes mapped to Unicode, 1 left out)");  // 0x98 is a hole
    // Each Cyrillic letter must be defined and not blank, so the glyphs must have landed with
    // their pixels.
    for (unsigned code = 0x410; code <= 0x44F; ++code) {
        ASSERT_TRUE(russian.isDefined(code)) << hex(code);
        EXPECT_NE(russian.records[code], velmo::font::SymbolRecord{}) << hex(code);
    }
    // No glyph may stay at 0xC0 to 0xFF, where the font's own bytes hold the Cyrillic letters.
    for (unsigned code = 0xC0; code <= 0xFF; ++code) EXPECT_FALSE(russian.isDefined(code));
    // The ASCII part is shared, so 'A' is drawn the same in both fonts.
    EXPECT_EQ(russian.records['A'], ReadFont(ansi, std::nullopt).records['A']);

    const GlyphTable western = ReadFont(ansi, std::nullopt);
    EXPECT_TRUE(western.isDefined(0x20AC));  // the euro sign at 0x80
    EXPECT_TRUE(western.isDefined(0xE9));
    // CP1252 maps the bytes 0x80 to 0x9F to other code points, so no glyph may remain at the C1
    // control codes.
    for (unsigned code = 0x80; code <= 0x9F; ++code) EXPECT_FALSE(western.isDefined(code));
    EXPECT_EQ(western.report.countOf(velmo::glyphs::ReadReport::Kind::Unmapped),
              5u);  // 0x81, 0x8D, 0x8F, 0x90 and 0x9D have no character

    // Wine's Hebrew System font has two glyphs FreeType cannot load, its marks of direction:
    // they are left out and said, and the rest of the font reads.
    const std::string hebrewPath = WineFonts + "vgas1255.fon";
    requireFiles({hebrewPath});
    const GlyphTable hebrew = ReadFont(hebrewPath, std::nullopt);
    for (unsigned code = 0x5D0; code <= 0x5EA; ++code) EXPECT_TRUE(hebrew.isDefined(code));
    EXPECT_FALSE(hebrew.isDefined(0x200E));
    // Exactly one note is expected, giving the file, the count and each code left out.
    ASSERT_EQ(hebrew.report.notes.size(), 1u);
    EXPECT_EQ(hebrew.report.notes[0],
              hebrewPath +
                  ": 2 glyphs left out that FreeType cannot load (broken file):"
                  " U+200E U+200F");
}

// A BDF names its set by CHARSET_REGISTRY and CHARSET_ENCODING, else by its XLFD name: what
// pcf2bdf makes of Terminus's KOI8-R and CP1251 fonts lands where the Unicode font has the
// same glyphs, either way.
TEST(Oracles, TerminusLegacyBdfsLandWhereTheUnicodeFontHasTheirGlyphs) {
    const std::string unicodePath = MiscFonts + "ter-u16n_unicode.pcf.gz";
    requireFiles({unicodePath, "/usr/bin/pcf2bdf"});
    const GlyphTable unicode = ReadFont(unicodePath, std::nullopt);
    TempDir dir;
    // Each pcf2bdf output is read twice. The first read uses the text as written, with
    // CHARSET_REGISTRY and CHARSET_ENCODING. The second drops every line starting with CHARSET_,
    // so the set must come from the XLFD name.
    for (const std::string set : {"koi8-r", "cp1251"}) {
        const std::string pcf = MiscFonts + "ter-u16n_" + set + ".pcf.gz";
        const std::string bdf = dir.file(set + ".bdf");
        ASSERT_TRUE(run("zcat " + pcf + " | /usr/bin/pcf2bdf -o " + bdf)) << pcf;
        std::string text = slurp(bdf);
        // This check makes sure the CHARSET_ lines exist, so dropping them really tests the name
        // path.
        ASSERT_NE(text.find("CHARSET_REGISTRY"), std::string::npos);
        std::string byNameOnly;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("CHARSET_", 0) != 0) byNameOnly += line + "\n";
        for (const std::string& font : {text, byNameOnly}) {
            const GlyphTable legacy = ReadFontBytes(font, &BdfFormat, bdf);
            EXPECT_EQ(legacy.report.countOf(velmo::glyphs::ReadReport::Kind::Unmapped), 0u) << set;
            // More than 200 is a lower bound rather than an exact count, since the two sets map
            // different numbers of codes.
            EXPECT_GT(definedCount(legacy), 200u) << set;
            EXPECT_NE(detail(legacy, "character set").find("codes mapped to Unicode, 0 left out"),
                      std::string::npos)
                << set;
            for (unsigned code = 0x410; code <= 0x44F; ++code)
                EXPECT_TRUE(legacy.isDefined(code)) << set << " " << hex(code);
            std::size_t wrong = 0;
            for (unsigned code = 0; code < legacy.size(); ++code)
                if (legacy.isDefined(code) &&
                    (!unicode.isDefined(code) || unicode.records[code] != legacy.records[code]))
                    ++wrong;
            EXPECT_EQ(wrong, 0u) << set;
        }
    }
}

TEST(Charsets, ABdfsCodesWithoutAUnicodeCodeAreLeftOutAndAnUnknownSetRefused) {
    // Builds a two-glyph BDF whose XLFD name says ISO 8859-3, with the given lines placed among
    // its properties.
    const auto font = [](const std::string& properties) {
        return "STARTFONT 2.1\nFONT -misc-test-medium-r-normal--16-160-75-75-c-80-" +
               std::string("iso8859-3\nFONTBOUNDINGBOX 8 16 0 -2\nSTARTPROPERTIES 1\n") +
               properties + "\nENDPROPERTIES\nCHARS 2\n" +
               "STARTCHAR a\nENCODING 165\nDWIDTH 8 0\nBBX 1 1 0 0\nBITMAP\n80\nENDCHAR\n" +
               "STARTCHAR b\nENCODING 161\nDWIDTH 8 0\nBBX 1 1 0 0\nBITMAP\n80\nENDCHAR\n" +
               "ENDFONT\n";
    };
    // ISO 8859-3 has no character at 0xA5; 0xA1 is U+0126.
    const GlyphTable table = ReadFontBytes(font("FONT_ASCENT 14"), &BdfFormat, "l.bdf");
    // Only the glyph at 0xA5 is counted as unmapped. The one at 0xA1 moves to U+0126, and
    // glyphCount still counts both glyphs of the source.
    EXPECT_EQ(table.report.countOf(velmo::glyphs::ReadReport::Kind::Unmapped), 1u);
    EXPECT_TRUE(table.isDefined(0x126));
    EXPECT_FALSE(table.isDefined(0xA1));
    EXPECT_EQ(table.source.glyphCount, 2u);
    // With ISO10646-1 in the properties, the ISO 8859-3 name is not used, so 0xA5 keeps its code.
    const GlyphTable unicode = ReadFontBytes(
        font("CHARSET_REGISTRY \"ISO10646\"\nCHARSET_ENCODING \"1\""), &BdfFormat, "u.bdf");
    EXPECT_TRUE(unicode.isDefined(0xA5)) << "the properties come before the name";
    // A set named in the properties that cannot be mapped refuses the whole font, with the file
    // name in the message.
    EXPECT_EQ(refusal([&] {
                  ReadFontBytes(font("CHARSET_REGISTRY \"MuleLao\"\nCHARSET_ENCODING \"1\""),
                                &BdfFormat, "x.bdf");
              }),
              "x.bdf: character set MuleLao-1 cannot be mapped to Unicode");
}
