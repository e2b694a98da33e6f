#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <tuple>

#include "charsets/Charsets.h"
#include "formats/Bdf.h"
#include "formats/FontFormats.h"
#include "formats/InMemory.h"
#include "support/Refusal.h"
#include "support/SourceDetails.h"
#include "support/TestFiles.h"

using namespace velmo::formats;
using namespace velmo::glyphs;
using namespace velmo::charsets;
using namespace velmo::testing;

namespace {

const std::string MiscFonts = "/usr/share/fonts/X11/misc/";
const std::string WineFonts = "/usr/share/wine/fonts/";

std::string hex(unsigned code) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", code);
    return text;
}

std::size_t definedCount(const GlyphTable& table) {
    std::size_t count = 0;
    for (unsigned code = 0; code < table.size(); ++code) count += table.isDefined(code);
    return count;
}

}  // namespace

// Terminus's fonts of legacy sets hold the same glyphs as its Unicode one: each of their codes
// mapped must land on the Unicode font's glyph.
TEST(Oracles, TerminusLegacySetsLandWhereTheUnicodeFontHasTheirGlyphs) {
    const std::string unicodePath = MiscFonts + "ter-u16n_unicode.pcf.gz";
    requireFiles({unicodePath, MiscFonts + "ter-u16n_koi8-r.pcf.gz"});
    const GlyphTable unicode = ReadFont(unicodePath, nullptr);
    struct Case {
        std::string file, charset;
        std::size_t codes;
    };
    const std::vector<Case> cases = {
        {"ter-u16n_koi8-r.pcf.gz", "KOI8-R", 251},
        {"ter-u16n_koi8-u.pcf.gz", "KOI8-U", 251},
        {"ter-u16n_cp1251.pcf.gz", "CP1251", 250},
        {"ter-u16n_iso-8859-5.pcf.gz", "ISO 8859-5", 219},
        {"ter-u16n_pt154.pcf.gz", "PT154", 251},
    };
    for (const Case& c : cases) {
        const std::string path = MiscFonts + c.file;
        if (!std::filesystem::exists(path)) {
            ADD_FAILURE() << path << " missing: run scripts/setup.sh";
            continue;
        }
        const GlyphTable legacy = ReadFont(path, nullptr);
        EXPECT_EQ(DetailOf(legacy, "character set"), c.charset + " (" + std::to_string(c.codes) +
                                                         " codes mapped to Unicode, 0 left out)");
        EXPECT_EQ(legacy.report.countOf(velmo::glyphs::ReadReport::Kind::Unmapped), 0u) << c.file;
        EXPECT_TRUE(legacy.report.notes.empty()) << c.file;
        std::vector<unsigned> wrong;
        for (unsigned code = 0; code < legacy.size(); ++code)
            if (legacy.isDefined(code) &&
                (!unicode.isDefined(code) || unicode.record(code) != legacy.record(code)))
                wrong.push_back(code);
        EXPECT_EQ(definedCount(legacy), c.codes) << c.file;
        EXPECT_TRUE(wrong.empty()) << c.file << ": " << wrong.size() << " glyphs differ, first "
                                   << hex(wrong.empty() ? 0 : wrong[0]);
    }
    // The Cyrillic of KOI8-R is at its Unicode codes, none left at its own.
    const GlyphTable koi8 = ReadFont(MiscFonts + "ter-u16n_koi8-r.pcf.gz", nullptr);
    for (unsigned code = 0x410; code <= 0x44F; ++code) EXPECT_TRUE(koi8.isDefined(code)) << code;
    std::vector<unsigned> latin;  // of U+00C0 to U+00FF, KOI8-R has only the division sign
    for (unsigned code = 0xC0; code <= 0xFF; ++code)
        if (koi8.isDefined(code)) latin.push_back(code);
    EXPECT_EQ(latin, std::vector<unsigned>{0xF7});
}

// The CJK fonts of xfonts-intl-* against Python's own codecs: the font re-encoded to Unicode
// by them, compiled again, reads cell for cell as the font read through its character set.
TEST(Oracles, CjkFontsLandAtTheCodesPythonsCodecsGiveThem) {
    struct Case {
        std::string file, codec, charset;
        std::size_t kept, unmapped;  // by Python's codec
    };
    const std::vector<Case> cases = {
        {"j90-16.pcf.gz", "euc_jp", "JIS X 0208 (EUC-JP)", 6879, 0},
        // GB 8565's additions have no place in EUC-CN.
        {"guob16.pcf.gz", "gb2312", "GB 2312 (EUC-CN)", 7445, 998},
    };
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
    std::ofstream(dir.file("reencode.py")) << script;
    for (const Case& c : cases) {
        const std::string path = MiscFonts + c.file;
        if (!std::filesystem::exists(path)) {
            ADD_FAILURE() << path << " missing: run scripts/setup.sh";
            continue;
        }
        ASSERT_TRUE(run("zcat " + path + " | pcf2bdf | /usr/bin/python3 " +
                        dir.file("reencode.py") + " " + c.codec + " > " + dir.file("uni.bdf") +
                        " 2> " + dir.file("count") + " && bdftopcf -o " + dir.file("uni.pcf") +
                        " " + dir.file("uni.bdf")))
            << c.file;
        EXPECT_EQ(slurp(dir.file("count")),
                  std::to_string(c.kept) + " " + std::to_string(c.unmapped));
        const GlyphTable oracle = ReadFont(dir.file("uni.pcf"), nullptr);
        const GlyphTable table = ReadFont(path, nullptr);
        EXPECT_EQ(table.report.countOf(velmo::glyphs::ReadReport::Kind::Unmapped), c.unmapped)
            << c.file;
        EXPECT_EQ(table.report.unmappedFrom, c.charset);
        EXPECT_EQ(definedCount(table), c.kept) << c.file;
        EXPECT_EQ(table.size(), oracle.size()) << c.file;
        std::vector<unsigned> wrong;
        for (unsigned code = 0; code < std::max(table.size(), oracle.size()); ++code)
            if (table.isDefined(code) != oracle.isDefined(code) ||
                (table.isDefined(code) && table.record(code) != oracle.record(code)))
                wrong.push_back(code);
        EXPECT_TRUE(wrong.empty()) << c.file << ": " << wrong.size() << " codes differ, first U+"
                                   << hex(wrong.empty() ? 0 : wrong[0]);
    }
}

// Wine's System font in Windows Cyrillic (dfCharSet 204), and in ANSI, which is CP1252 and not
// Latin-1 at 0x80 to 0x9F.
TEST(Oracles, WindowsFontsLandByTheirHeadersCharset) {
    const std::string cyrillic = WineFonts + "vgasysr.fon", ansi = WineFonts + "vgasys.fon";
    requireFiles({cyrillic, ansi});
    const GlyphTable russian = ReadFont(cyrillic, nullptr);
    EXPECT_EQ(DetailOf(russian, "character set"),
              "CP1251 (223 codes mapped to Unicode, 1 left out)");  // 0x98 is a hole
    for (unsigned code = 0x410; code <= 0x44F; ++code) {
        ASSERT_TRUE(russian.isDefined(code)) << hex(code);
        EXPECT_NE(russian.record(code), velmo::font::SymbolRecord{}) << hex(code);
    }
    for (unsigned code = 0xC0; code <= 0xFF; ++code) EXPECT_FALSE(russian.isDefined(code));
    EXPECT_EQ(russian.record('A'), ReadFont(ansi, nullptr).record('A'));

    const GlyphTable western = ReadFont(ansi, nullptr);
    EXPECT_TRUE(western.isDefined(0x20AC));  // the euro sign at 0x80
    EXPECT_TRUE(western.isDefined(0xE9));
    for (unsigned code = 0x80; code <= 0x9F; ++code) EXPECT_FALSE(western.isDefined(code));
    EXPECT_EQ(western.report.countOf(velmo::glyphs::ReadReport::Kind::Unmapped),
              5u);  // 0x81, 0x8D, 0x8F, 0x90 and 0x9D have no character

    // Wine's Hebrew System font has two glyphs FreeType cannot load, its marks of direction:
    // they are left out and said, and the rest of the font reads.
    const std::string hebrewPath = WineFonts + "vgas1255.fon";
    requireFiles({hebrewPath});
    const GlyphTable hebrew = ReadFont(hebrewPath, nullptr);
    for (unsigned code = 0x5D0; code <= 0x5EA; ++code) EXPECT_TRUE(hebrew.isDefined(code));
    EXPECT_FALSE(hebrew.isDefined(0x200E));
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
    const GlyphTable unicode = ReadFont(unicodePath, nullptr);
    TempDir dir;
    for (const std::string set : {"koi8-r", "cp1251"}) {
        const std::string pcf = MiscFonts + "ter-u16n_" + set + ".pcf.gz";
        const std::string bdf = dir.file(set + ".bdf");
        ASSERT_TRUE(run("zcat " + pcf + " | /usr/bin/pcf2bdf -o " + bdf)) << pcf;
        std::string text = slurp(bdf);
        ASSERT_NE(text.find("CHARSET_REGISTRY"), std::string::npos);
        std::string byNameOnly;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("CHARSET_", 0) != 0) byNameOnly += line + "\n";
        for (const std::string& font : {text, byNameOnly}) {
            const GlyphTable legacy = ReadInMemory(font, &BdfFormat, bdf);
            EXPECT_EQ(legacy.report.countOf(velmo::glyphs::ReadReport::Kind::Unmapped), 0u) << set;
            EXPECT_GT(definedCount(legacy), 200u) << set;
            EXPECT_NE(DetailOf(legacy, "character set").find("codes mapped to Unicode, 0 left out"),
                      std::string::npos)
                << set;
            for (unsigned code = 0x410; code <= 0x44F; ++code)
                EXPECT_TRUE(legacy.isDefined(code)) << set << " " << hex(code);
            std::size_t wrong = 0;
            for (unsigned code = 0; code < legacy.size(); ++code)
                if (legacy.isDefined(code) &&
                    (!unicode.isDefined(code) || unicode.record(code) != legacy.record(code)))
                    ++wrong;
            EXPECT_EQ(wrong, 0u) << set;
        }
    }
}

TEST(Charsets, ABdfsCodesWithoutAUnicodeCodeAreLeftOutAndAnUnknownSetRefused) {
    const auto font = [](const std::string& properties) {
        return "STARTFONT 2.1\nFONT -misc-test-medium-r-normal--16-160-75-75-c-80-" +
               std::string("iso8859-3\nFONTBOUNDINGBOX 8 16 0 -2\nSTARTPROPERTIES 1\n") +
               properties + "\nENDPROPERTIES\nCHARS 2\n" +
               "STARTCHAR a\nENCODING 165\nDWIDTH 8 0\nBBX 1 1 0 0\nBITMAP\n80\nENDCHAR\n" +
               "STARTCHAR b\nENCODING 161\nDWIDTH 8 0\nBBX 1 1 0 0\nBITMAP\n80\nENDCHAR\n" +
               "ENDFONT\n";
    };
    // ISO 8859-3 has no character at 0xA5; 0xA1 is U+0126.
    const GlyphTable table = ReadInMemory(font("FONT_ASCENT 14"), &BdfFormat, "l.bdf");
    EXPECT_EQ(table.report.countOf(velmo::glyphs::ReadReport::Kind::Unmapped), 1u);
    EXPECT_TRUE(table.isDefined(0x126));
    EXPECT_FALSE(table.isDefined(0xA1));
    EXPECT_EQ(table.source.glyphCount, 2u);
    const GlyphTable unicode = ReadInMemory(
        font("CHARSET_REGISTRY \"ISO10646\"\nCHARSET_ENCODING \"1\""), &BdfFormat, "u.bdf");
    EXPECT_TRUE(unicode.isDefined(0xA5)) << "the properties come before the name";
    EXPECT_EQ(refusal([&] {
                  ReadInMemory(font("CHARSET_REGISTRY \"MuleLao\"\nCHARSET_ENCODING \"1\""),
                               &BdfFormat, "x.bdf");
              }),
              "x.bdf: character set MuleLao-1 cannot be mapped to Unicode");
}

// JIS X 0201 fonts land where glibc's Shift JIS puts their single bytes (glibc has no JIS X 0201
// converter; Python's shift_jis is no oracle, as it reads 0x5C and 0x7E as ASCII): 0x5C the yen
// sign, 0x7E the overline, 0xB1 ｱ. The oracle re-encodes pcf2bdf's BDF by glibc's own iconv.
TEST(Oracles, JisX0201FontsLandWhereGlibcsShiftJisPutsTheirBytes) {
    const std::vector<std::string> fonts = {"8x16rk.pcf.gz", "7x14-JISX0201.1976-0.pcf.gz"};
    requireFiles(
        {MiscFonts + fonts[0], MiscFonts + fonts[1], "/usr/bin/pcf2bdf", "/usr/bin/python3"});
    TempDir dir;
    const std::string script =
        "import ctypes, re, sys\n"
        "libc = ctypes.CDLL(None)\n"
        "libc.iconv_open.restype = ctypes.c_void_p\n"
        "libc.iconv.argtypes = [ctypes.c_void_p] + [ctypes.POINTER(ctypes.c_char_p), "
        "ctypes.POINTER(ctypes.c_size_t)] * 2\n"
        "def glibc(byte):\n"
        "    cd = libc.iconv_open(b'UTF-32LE', b'SJIS')\n"
        "    source, target = ctypes.create_string_buffer(bytes([byte]), 1), "
        "ctypes.create_string_buffer(16)\n"
        "    i, o = ctypes.c_char_p(ctypes.addressof(source)), "
        "ctypes.c_char_p(ctypes.addressof(target))\n"
        "    il, ol = ctypes.c_size_t(1), ctypes.c_size_t(16)\n"
        "    done = libc.iconv(ctypes.c_void_p(cd), ctypes.byref(i), ctypes.byref(il), "
        "ctypes.byref(o), ctypes.byref(ol))\n"
        "    libc.iconv_close(ctypes.c_void_p(cd))\n"
        "    return None if done == ctypes.c_size_t(-1).value or ol.value != 12 else "
        "int.from_bytes(target.raw[:4], 'little')\n"
        "text = sys.stdin.read()\n"
        "head, rest = text.split('STARTCHAR', 1)\n"
        "blocks = re.findall(r'STARTCHAR.*?ENDCHAR\\n', 'STARTCHAR' + rest, re.S)\n"
        "kept = []\n"
        "for block in blocks:\n"
        "    code = int(re.search(r'^ENCODING (\\d+)', block, re.M).group(1))\n"
        "    point = glibc(code) if code < 256 else None\n"
        "    if point is not None:\n"
        "        kept.append(re.sub(r'^ENCODING \\d+', 'ENCODING %d' % point, block, "
        "flags=re.M))\n"
        "head = re.sub(r'^CHARSET_REGISTRY .*$', 'CHARSET_REGISTRY \"ISO10646\"', head, "
        "flags=re.M)\n"
        "head = re.sub(r'^CHARSET_ENCODING .*$', 'CHARSET_ENCODING \"1\"', head, flags=re.M)\n"
        "head = re.sub(r'^CHARS \\d+$', 'CHARS %d' % len(kept), head, flags=re.M)\n"
        "sys.stdout.write(head + ''.join(kept) + 'ENDFONT\\n')\n";
    std::ofstream(dir.file("reencode.py")) << script;
    for (const std::string& font : fonts) {
        const std::string path = MiscFonts + font;
        ASSERT_TRUE(run("zcat " + path + " | pcf2bdf | /usr/bin/python3 " +
                        dir.file("reencode.py") + " > " + dir.file("uni.bdf")))
            << font;
        const GlyphTable oracle = ReadFont(dir.file("uni.bdf"), nullptr);
        const GlyphTable table = ReadFont(path, nullptr);
        EXPECT_EQ(DetailOf(table, "character set").substr(0, 22), "JIS X 0201 (Shift JIS)");
        std::vector<unsigned> wrong;
        for (unsigned code = 0; code < std::max(table.size(), oracle.size()); ++code)
            if (table.isDefined(code) != oracle.isDefined(code) ||
                (table.isDefined(code) && table.record(code) != oracle.record(code)))
                wrong.push_back(code);
        EXPECT_TRUE(wrong.empty()) << font << ": " << wrong.size() << " codes differ, first U+"
                                   << hex(wrong.empty() ? 0 : wrong[0]);
        for (const unsigned code : {0xA5u, 0x203Eu, 0xFF71u})
            EXPECT_TRUE(table.isDefined(code)) << font << " " << hex(code);
        EXPECT_GT(definedCount(table), 150u) << font;
    }
}

// Big5 gives 十 and 卅 twice, in the symbol area (0xA2CC, 0xA2CE) and among the ideographs
// (0xA451, 0xA4CA): the glyph at U+5341 and U+5345 is the ideograph's, as text needs it.
TEST(Oracles, Big5DoublesGiveTheOrdinaryIdeographsGlyph) {
    const std::string taipei = MiscFonts + "taipei16.pcf.gz";
    requireFiles({taipei, "/usr/bin/pcf2bdf"});
    TempDir dir;
    ASSERT_TRUE(run("zcat " + taipei + " | pcf2bdf -o " + dir.file("taipei.bdf")));
    // The BDF's glyphs at their Big5 codes, read as a font of no set: its XLFD, which names
    // the set, replaced.
    std::string bdf = slurp(dir.file("taipei.bdf"));
    const std::size_t font = bdf.find("\nFONT ");
    ASSERT_NE(font, std::string::npos);
    bdf.replace(font + 1, bdf.find('\n', font + 1) - font - 1, "FONT taipei");
    const GlyphTable byCode = named("taipei.bdf", [&] { return ReadBdf(bdf); });
    const GlyphTable table = ReadFont(taipei, nullptr);
    for (const auto& [unicode, ideograph, symbol] :
         {std::tuple{0x5341u, 0xA451u, 0xA2CCu}, std::tuple{0x5345u, 0xA4CAu, 0xA2CEu}}) {
        ASSERT_TRUE(table.isDefined(unicode)) << hex(unicode);
        EXPECT_EQ(table.record(unicode), byCode.record(ideograph)) << hex(unicode);
        EXPECT_NE(table.record(unicode), byCode.record(symbol)) << hex(unicode);
    }
}

// j78-16 draws JIS C 6226-1978, whose order 1983 changed: 22 pairs of kanji exchanged, four moved
// to row 84 (鯵 and 鰺, 尭 and 堯). j90-16 draws the same characters in EUC-JP's order, so no
// glyph of j78-16 may land at one Unicode code while j90-16 has it at another. The 45 that did
// before the 1978 order was read (all but 靭 靱 迩, which j78-16 draws unlike j90-16) land
// where j90-16 has them.
TEST(Oracles, Jis1978FontLandsWhereTheJis1990FontHasItsGlyphs) {
    const std::string j78 = MiscFonts + "j78-16.pcf.gz", j90 = MiscFonts + "j90-16.pcf.gz";
    requireFiles({j78, j90});
    const GlyphTable old = ReadFont(j78, nullptr), now = ReadFont(j90, nullptr);
    EXPECT_EQ(DetailOf(old, "character set").substr(0, 36), "JIS C 6226-1978 (EUC-JP, 1978 order)");
    std::map<std::array<std::uint8_t, velmo::font::RecordSize>, unsigned> codeInNow;
    for (unsigned code = 0; code < now.size(); ++code)
        if (now.isDefined(code)) codeInNow.emplace(now.record(code).bytes, code);
    std::vector<unsigned> elsewhere;
    for (unsigned code = 0; code < old.size(); ++code) {
        if (!old.isDefined(code) || (now.isDefined(code) && now.record(code) == old.record(code)))
            continue;
        const auto found = codeInNow.find(old.record(code).bytes);
        if (found != codeInNow.end() && found->second != code) elsewhere.push_back(code);
    }
    EXPECT_TRUE(elsewhere.empty()) << elsewhere.size() << " glyphs land elsewhere, first "
                                   << hex(elsewhere.empty() ? 0 : elsewhere[0]);
    const std::u32string changed =
        U"鯵鰺鴬鶯蛎蠣撹攪竃竈潅灌諌諫頚頸砿礦蕊蘂賎賤壷壺砺礪梼檮涛濤蝿蠅桧檜侭儘薮藪篭籠"
        U"邇堯槇遙瑤";
    ASSERT_EQ(changed.size(), 45u);
    for (const char32_t character : changed) {
        ASSERT_TRUE(old.isDefined(character)) << hex(character);
        EXPECT_EQ(old.record(character), now.record(character)) << hex(character);
    }
}

// --charset gives a font the set it does not name, or overrides the one it names: a PSF1
// without a Unicode table in CP866, a raw dump in KOI8-R, Wine's ANSI System font read as
// CP1251. A font whose codes are Unicode's by its format, or by its PSF table, refuses it.
TEST(Charsets, CharsetGivesAFontTheSetItDoesNotNameOrNamesWrongly) {
    TempDir dir;
    std::string psf = "\x36\x04";
    psf += '\0';    // mode: 256 glyphs, no table
    psf += '\x10';  // 16 rows
    std::string glyphs;
    for (int g = 0; g < 256; ++g) glyphs += char(g) + std::string(15, '\0');
    spit(dir.file("cp866.psf"), psf + glyphs);
    spit(dir.file("koi8.f16"), glyphs);
    ReadOptions cp866, koi8;
    cp866.charset = "CP866";
    koi8.charset = "KOI8-R";
    const GlyphTable own = ReadFont(dir.file("cp866.psf"), nullptr);
    const GlyphTable russian = ReadFont(dir.file("cp866.psf"), nullptr, cp866);
    EXPECT_EQ(russian.record(0x410), own.record(0x80));  // А
    EXPECT_EQ(russian.record(0x440), own.record(0xE0));  // р
    EXPECT_NE(DetailOf(russian, "character set").find("CP866"), std::string::npos);
    const GlyphTable raw = ReadFont(dir.file("koi8.f16"), nullptr, koi8);
    EXPECT_EQ(raw.record(0x430), own.record(0xC1));  // а

    const std::string system = "/usr/share/wine/fonts/vgasys.fon";
    requireFiles({system});
    ReadOptions cp1251;
    cp1251.charset = "CP1251";
    const GlyphTable ansi = ReadFont(system, nullptr);
    const GlyphTable cyrillic = ReadFont(system, nullptr, cp1251);
    EXPECT_EQ(cyrillic.record(0x410), ansi.record(0xC0));
    EXPECT_FALSE(cyrillic.isDefined(0xC0));

    std::string withTable = psf;
    withTable[2] = '\x02';
    spit(dir.file("table.psf"), withTable + glyphs + std::string(256 * 2, '\xFF'));
    EXPECT_NE(refusal([&] {
                  ReadFont(dir.file("table.psf"), nullptr, cp866);
              }).find("its Unicode table gives its codes; --charset serves a font without one"),
              std::string::npos);
    spit(dir.file("a.hex"), "0041:" + std::string(32, '0') + "\n");
    EXPECT_NE(refusal([&] {
                  ReadFont(dir.file("a.hex"), nullptr, cp866);
              }).find("a hex font's codes are Unicode's; --charset does not apply"),
              std::string::npos);
}
