/*
 * Runs the velmo-font program as a child process through the test helpers and checks its exit
 * status, standard output, standard error and the files it leaves, plus library functions called
 * directly, such as ParseSymbolCode and TerminalSafe. The tests expect 0 for success, 1 for a
 * failure while doing the work and 2 for a command line refused before any work; diff alone uses 1
 * to say that the fonts differ. Record fonts are built and read back by hand at 32 bytes per code:
 * each of the 16 columns takes two bytes, the top eight rows in the first and the bottom eight in
 * the second, with row r at bit r % 8. Several tests need fonts installed on the machine and stop
 * at an ASSERT when they are absent; the fontconfig tests also run fc-match and use a
 * configuration file of their own.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "VelmoFont.h"
#include "cli/CodeArgument.h"
#include "cli/Messages.h"
#include "formats/FontFormats.h"
#include "support/TestFiles.h"
#include "support/UnifontHex.h"

using namespace velmo::testing;

namespace {

// Returns the text up to the first newline, or all of it when there is none, because find's npos
// used as a length takes everything.
std::string firstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

// A glyph of 'A' drawn in ASCII art, stored as record 65 of a 100-record font.
const std::vector<std::string> LetterA = {
    "................", "................", ".......##.......", "......#..#......",
    ".....#....#.....", ".....#....#.....", "....#......#....", "....#......#....",
    "....########....", "....#......#....", "...#........#...", "...#........#...",
    "...#........#...", "................", "................", "###############.",
};

// Builds 100 zeroed records and draws codes 65 and 7 into them. Each '#' of LetterA at row r,
// column c sets bit r % 8 of byte 2c + r / 8 of the record. For example, the '#' at row 2, column
// 7 sets bit 2 (0x04) of byte 65 * 32 + 14 = 2094, and the bottom row's '#' at column 0 sets bit 7
// of byte 2081.
std::vector<unsigned char> fontWithLetterA() {
    std::vector<unsigned char> bytes(100 * 32);
    for (int row = 0; row < 16; ++row)
        for (int column = 0; column < 16; ++column)
            if (LetterA[std::size_t(row)][std::size_t(column)] == '#')
                bytes[65 * 32 + std::size_t(2 * column + row / 8)] |=
                    static_cast<unsigned char>(1u << (row % 8));
    // The show test uses this lone pixel to tell the digit "7", read as the number 7, apart from
    // the character '7'.
    bytes[7 * 32] = 0x01;  // code 7: one pixel, top left
    return bytes;
}

// Ends every line with '\n', the last one included, so the result matches what show prints; an
// empty list gives "".
std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    return text;
}

}  // namespace

// ParseSymbolCode reads U+ and 0x hex in either case, plain decimal and a single UTF-8 character.
// It refuses anything above U+FFFF ("U+10000", "65536", the four-byte emoji), two characters, bad
// digits, a bare "U+", a lone invalid byte and the mixed "12a". A lone digit counts as decimal, so
// "7" is 7, while a lone letter such as "x" is its character, 120.
TEST(CodeArgument, AcceptsTheFourNotations) {
    const std::pair<const char*, int> cases[] = {
        {"U+0041", 65}, {"u+41", 65},  {"0x41", 65},     {"0X044f", 1103},   {"65", 65},
        {"7", 7},       {"0", 0},      {"65535", 65535}, {"A", 65},          {"x", 120},
        {"-", 45},      {"я", 0x044F}, {"€", 0x20AC},    {"U+FFFF", 0xFFFF}, {"U+10000", -1},
        {"65536", -1},  {"AB", -1},    {"", -1},         {"0xG1", -1},       {"U+", -1},
        {"😀", -1},      {"\xFF", -1},  {"12a", -1},
    };
    for (auto [text, expected] : cases) {
        std::string error;
        const auto code = velmo::cli::ParseSymbolCode(text, error);
        // A negative expectation means refusal: no code, and an error text that is not empty, to
        // show the user.
        if (expected < 0) {
            EXPECT_FALSE(code) << text;
            EXPECT_FALSE(error.empty()) << text;
        } else {
            ASSERT_TRUE(code) << text << ": " << error;
            EXPECT_EQ(*code, expected) << text;
        }
    }
}

// Every command must appear in the program's help and answer its own --help with status 0 and a
// first line that begins "Usage: velmo-font COMMAND". Here rfind(prefix, 0) == 0 is a starts-with
// test, as are the later rfind checks.
TEST(Cli, HelpForTheProgramAndEachCommand) {
    const Outcome help = velmoFont({"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* command : {"info", "copy", "show", "convert", "merge", "diff", "render"}) {
        EXPECT_NE(help.out.find(command), std::string::npos) << command;
        const Outcome sub = velmoFont({command, "--help"});
        EXPECT_EQ(sub.status, 0) << command;
        EXPECT_EQ(sub.out.rfind(std::string("Usage: velmo-font ") + command, 0), 0u) << sub.out;
    }
    // No command, an unknown command and too few arguments are all usage errors: status 2,
    // reported on standard error.
    const Outcome none = velmoFont({});
    EXPECT_EQ(none.status, 2);
    EXPECT_NE(none.err.find("Usage"), std::string::npos);
    const Outcome unknown = velmoFont({"frobnicate"});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.err.find("unknown command 'frobnicate'"), std::string::npos);
    const Outcome missingArgument = velmoFont({"copy", "only-one"});
    EXPECT_EQ(missingArgument.status, 2);
    EXPECT_EQ(missingArgument.err,
              "velmo-font: copy: 2 arguments needed (IN OUT), 1 given\n"
              "Usage: velmo-font copy IN OUT\n");
}

// patternedFont(3, 5) gives a file that info reads as 3 whole records and 5 trailing bytes, and it
// reports those bytes as ignored. The codes run from U+0000 to the record count minus one, here
// U+0002.
TEST(Cli, InfoCountsWholeRecords) {
    TempDir dir;
    writeBytes(dir.file("FONT.FOT"), patternedFont(3, 5));
    const Outcome run = velmoFont({"info", dir.file("FONT.FOT")});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "file: " + dir.file("FONT.FOT") +
                           "\nformat: fot, tcc (records)\nrecords: 3\ntrailing bytes: 5 (ignored)\n"
                           "first code: U+0000\nlast code: U+0002\n");

    // 31 trailing bytes are less than one 32-byte record, so the file holds 0 records and info
    // prints "none" in place of both codes.
    writeBytes(dir.file("EMPTY.TCC"), patternedFont(0, 31));
    const Outcome empty = velmoFont({"info", dir.file("EMPTY.TCC")});
    EXPECT_NE(empty.out.find("records: 0\n"), std::string::npos);
    EXPECT_NE(empty.out.find("first code: none\nlast code: none\n"), std::string::npos);

    // A file that is not there is a failure of the work: status 1, nothing on standard output, and
    // one line that names the path.
    const Outcome missing = velmoFont({"info", dir.file("NONE.FOT")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_TRUE(missing.out.empty());
    EXPECT_EQ(missing.err, "velmo-font: " + dir.file("NONE.FOT") + ": File not found\n");
}

// A full record file built from the Unifont hex file must come back byte for byte, with nothing
// printed.
TEST(Cli, CopyOfAFullUnifontFontIsByteIdentical) {
    ASSERT_TRUE(std::filesystem::exists(UnifontHexPath)) << "run scripts/setup.sh";
    TempDir dir;
    const auto bytes = unifontRecordFile(readUnifontHex());
    writeBytes(dir.file("UNIFONT.FOT"), bytes);
    const Outcome run = velmoFont({"copy", dir.file("UNIFONT.FOT"), dir.file("COPY.TCC")});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.out.empty());
    EXPECT_EQ(readBytes(dir.file("COPY.TCC")), bytes);
}

// copy writes whole records only: 4 records and 9 bytes in give the first 4 * 32 = 128 bytes out.
TEST(Cli, CopyDropsTrailingBytesAndReportsFailures) {
    TempDir dir;
    const auto bytes = patternedFont(4, 9);
    writeBytes(dir.file("IN.FOT"), bytes);
    EXPECT_EQ(velmoFont({"copy", dir.file("IN.FOT"), dir.file("OUT.FOT")}).status, 0);
    EXPECT_EQ(readBytes(dir.file("OUT.FOT")),
              std::vector<unsigned char>(bytes.begin(), bytes.begin() + 128));

    // A failing input leaves no output file. An output in a folder that does not exist fails with
    // status 1 and "Invalid filename".
    const Outcome missingInput = velmoFont({"copy", dir.file("NONE.FOT"), dir.file("X.FOT")});
    EXPECT_EQ(missingInput.status, 1);
    EXPECT_NE(missingInput.err.find("NONE.FOT: File not found"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir.file("X.FOT")));

    const Outcome badOutput = velmoFont({"copy", dir.file("IN.FOT"), dir.file("no/dir/X.FOT")});
    EXPECT_EQ(badOutput.status, 1);
    EXPECT_NE(badOutput.err.find("no/dir/X.FOT: Invalid filename"), std::string::npos);
}

// Each notation of 65 must print the same 16 lines that LetterA drew the record from, which checks
// the record layout above from end to end.
TEST(Cli, ShowDrawsTheGlyphForEveryNotationOfItsCode) {
    TempDir dir;
    writeBytes(dir.file("FONT.FOT"), fontWithLetterA());
    for (const char* code : {"A", "65", "0x41", "U+0041"}) {
        const Outcome run = velmoFont({"show", dir.file("FONT.FOT"), code});
        EXPECT_EQ(run.status, 0) << code << run.err;
        EXPECT_EQ(run.out, joined(LetterA)) << code;
    }
    // The expected picture for code 7 is sixteen rows of dots, with '#' at the top-left corner
    // only.
    std::vector<std::string> seven(16, std::string(16, '.'));
    seven[0][0] = '#';
    EXPECT_EQ(velmoFont({"show", dir.file("FONT.FOT"), "7"}).out, joined(seven))
        << "a digit is a number, not a character";

    // U+0064 is 100, one past the last of the font's records 0 to 99, so show fails with status 1
    // and names the record count.
    const Outcome beyond = velmoFont({"show", dir.file("FONT.FOT"), "U+0064"});
    EXPECT_EQ(beyond.status, 1);
    EXPECT_NE(beyond.err.find("U+0064 is beyond the font, which has 100 records"),
              std::string::npos)
        << beyond.err;
    // A code above U+FFFF is a usage error, status 2, and the message names it in U+ form; two
    // characters are refused the same way.
    const Outcome wide = velmoFont({"show", dir.file("FONT.FOT"), "😀"});
    EXPECT_EQ(wide.status, 2);
    EXPECT_NE(wide.err.find("U+1F600"), std::string::npos) << wide.err;
    EXPECT_EQ(velmoFont({"show", dir.file("FONT.FOT"), "AB"}).status, 2);
}

// Converting Unifont's hex file gives a record file that may be shorter than the test's own build
// of it, but must agree with it over its whole length.
TEST(Cli, ConvertBetweenRecordsHexAndPsf2) {
    ASSERT_TRUE(std::filesystem::exists(UnifontHexPath)) << "run scripts/setup.sh";
    TempDir dir;
    const Outcome toRecords = velmoFont({"convert", UnifontHexPath, dir.file("U.FOT")});
    EXPECT_EQ(toRecords.status, 0) << toRecords.err;
    const auto records = readBytes(dir.file("U.FOT"));
    const auto expected = unifontRecordFile(readUnifontHex());
    ASSERT_LE(records.size(), expected.size());
    EXPECT_TRUE(std::equal(records.begin(), records.end(), expected.begin()));

    EXPECT_EQ(toRecords.err, "") << "Unifont's BMP file has nothing a font cannot hold";

    // The records go to PSF2 and back to records, with --to tcc because "BACK" has no extension to
    // tell the format by, and must come back as the same bytes.
    EXPECT_EQ(velmoFont({"convert", dir.file("U.FOT"), dir.file("U.psf")}).status, 0);
    EXPECT_EQ(velmoFont({"convert", dir.file("U.psf"), dir.file("BACK"), "--to", "tcc"}).status, 0);
    EXPECT_EQ(readBytes(dir.file("BACK")), records);
}

// A gzipped console font through a pipe and "-", and hex out to standard output, give what the
// file gives.
TEST(Cli, PipesStandardInputAndOutputGiveWhatFilesGive) {
    // The three shell lines feed the gzipped console font in three ways: through a pipe from zcat
    // into "-", by redirection into "-" while still compressed, and through process substitution.
    // The last one gives --from psf because its /dev/fd path has no name to tell the format by.
    const std::string font = "/usr/share/consolefonts/Uni2-VGA16.psf.gz";
    ASSERT_TRUE(std::filesystem::exists(font)) << "run scripts/setup.sh";
    TempDir dir;
    // $1 the program, $2 the font, $3 the folder.
    const auto bash = [&](const std::string& line) {
        // After the script, "bash" becomes $0, so the program, the font and the folder are $1, $2
        // and $3.
        return runProgram(
            {"/bin/bash", "-c", line, "bash", VELMO_FONT_PROGRAM, font, dir.path().string()});
    };
    ASSERT_EQ(velmoFont({"convert", font, dir.file("FILE.FOT")}).status, 0);
    for (const char* line : {
             "zcat \"$2\" | \"$1\" convert - \"$3/OUT.FOT\"",
             "\"$1\" convert - \"$3/OUT.FOT\" < \"$2\"",
             "\"$1\" convert <(zcat \"$2\") \"$3/OUT.FOT\" --from psf",
         }) {
        const Outcome run = bash(line);
        EXPECT_EQ(run.status, 0) << line << ": " << run.err;
        EXPECT_EQ(readBytes(dir.file("OUT.FOT")), readBytes(dir.file("FILE.FOT"))) << line;
        // Removing OUT.FOT keeps a later line from passing on the file an earlier line wrote.
        std::filesystem::remove(dir.file("OUT.FOT"));
    }

    // "-" as the output with --to hex writes the hex to standard output, which must equal the hex
    // file the same conversion writes by name.
    const Outcome toHex = velmoFont({"convert", font, "-", "--to", "hex"});
    EXPECT_EQ(toHex.status, 0) << toHex.err;
    ASSERT_EQ(velmoFont({"convert", font, dir.file("FILE.hex")}).status, 0);
    const auto hex = readBytes(dir.file("FILE.hex"));
    EXPECT_EQ(toHex.out, std::string(hex.begin(), hex.end()));
}

// Two of the three glyphs, U+1F600 and U+10FFFF, lie past U+FFFF: convert leaves them out, warns
// on standard error and still succeeds. The record file ends at the last code kept, U+0041, so it
// holds 0x42 = 66 records, that is 2112 bytes.
TEST(Cli, ConvertSaysHowManyGlyphsItLeavesOutBeyondTheFont) {
    TempDir dir;
    const std::string text =
        "0041:0000183C4242427E4242000000000000\n"
        "1F600:0000183C4242427E4242000000000000\n"
        "10FFFF:0000183C4242427E4242000000000000\n";
    writeBytes(dir.file("EMOJI.hex"), {text.begin(), text.end()});
    const Outcome run = velmoFont({"convert", dir.file("EMOJI.hex"), dir.file("E.FOT")});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "velmo-font: " + dir.file("EMOJI.hex") +
                           ": 2 glyphs beyond U+FFFF left out; a font holds U+0000 to U+FFFF\n");
    EXPECT_EQ(readBytes(dir.file("E.FOT")).size(), 0x42u * 32);
}

// These are X11 bitmap fonts in legacy sets. The KOI8-R font maps, and info reports the set with
// its counts. The GB 2312 font converts but warns of 998 glyphs whose codes have no Unicode code.
// The MuleLao font is refused with status 1, and nothing is written.
TEST(Cli, InfoAndConvertTellTheCharacterSetCodesWereMappedFrom) {
    const std::string misc = "/usr/share/fonts/X11/misc/";
    const std::string koi8 = misc + "ter-u16n_koi8-r.pcf.gz", gb = misc + "guob16.pcf.gz",
                      lao = misc + "lao16-mule.pcf.gz";
    for (const std::string& font : {koi8, gb, lao})
        ASSERT_TRUE(std::filesystem::exists(font)) << font << ": run scripts/setup.sh";
    const Outcome info = velmoFont({"info", koi8});
    EXPECT_EQ(info.status, 0) << info.err;
    EXPECT_NE(info.out.find("\ncharacter set: KOI8-R (251 codes mapped to Unicode, 0 left out)\n"),
              std::string::npos)
        << info.out;
    EXPECT_EQ(info.err, "");

    TempDir dir;
    const Outcome chinese = velmoFont({"convert", gb, dir.file("GB.FOT")});
    EXPECT_EQ(chinese.status, 0) << chinese.err;
    EXPECT_EQ(chinese.err, "velmo-font: " + gb +
                               ": 998 glyphs left out: GB 2312 (EUC-CN) gives their codes no "
                               "Unicode code\n");
    const Outcome refused = velmoFont({"convert", lao, dir.file("LAO.FOT")});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err,
              "velmo-font: " + lao + ": character set MuleLao-1 cannot be mapped to Unicode\n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("LAO.FOT")));
}

// A file with no extension, whose format cannot be told, is refused with status 1, a failure of
// the work rather than of the command line. Naming its format with --from lets the same conversion
// succeed.
TEST(Cli, ConvertRefusesWhatItCannotReadAndWritesNothing) {
    TempDir dir;
    writeBytes(dir.file("FONT"), patternedFont(2));
    const Outcome unnamed = velmoFont({"convert", dir.file("FONT"), dir.file("OUT.hex")});
    EXPECT_EQ(unnamed.status, 1);
    EXPECT_NE(unnamed.err.find("not a font of a format read here"), std::string::npos);
    EXPECT_EQ(velmoFont({"convert", dir.file("FONT"), dir.file("OUT.hex"), "--from", "fot"}).status,
              0);

    writeBytes(dir.file("BAD.hex"), {'0', '0', '4', '1', ':', 'Z', '\n'});
    const Outcome bad = velmoFont({"convert", dir.file("BAD.hex"), dir.file("BAD.FOT")});
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("BAD.hex:1: glyph 0041 has 1 hex digits"), std::string::npos) << bad.err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("BAD.FOT")));

    // An output name with no known extension, an unknown --to and an unknown option are usage
    // errors, status 2, even though the input can be read.
    EXPECT_EQ(velmoFont({"convert", dir.file("FONT"), dir.file("X.bin"), "--from", "fot"}).status,
              2);
    EXPECT_EQ(velmoFont({"convert", dir.file("FONT"), dir.file("X.FOT"), "--to", "bmp"}).status, 2);
    EXPECT_EQ(velmoFont({"convert", dir.file("FONT"), dir.file("X.FOT"), "--bogus"}).status, 2);
}

// BASE holds 100 records. OTHER defines U+0041 as all blank and U+0401 as all ink, where 64 hex
// digits make the 32 bytes of a 16 x 16 glyph. With --range U+0400-U+04FF only U+0401 is taken,
// and the result is padded with blank records up to the range's last code, U+04FF, which makes
// 0x500 = 1280 records.
TEST(Cli, MergeDiffAndRenderAsAUserRunsThem) {
    TempDir dir;
    writeBytes(dir.file("BASE.FOT"), fontWithLetterA());  // 100 records
    const std::string hex =
        "0041:" + std::string(64, '0') + "\n" + "0401:" + std::string(64, 'F') + "\n";
    writeBytes(dir.file("OTHER.hex"), std::vector<unsigned char>(hex.begin(), hex.end()));

    const Outcome merged = velmoFont({"merge", dir.file("BASE.FOT"), dir.file("OTHER.hex"),
                                      dir.file("OUT.FOT"), "--range", "U+0400-U+04FF"});
    EXPECT_EQ(merged.status, 0) << merged.err;
    const auto out = readBytes(dir.file("OUT.FOT"));
    ASSERT_EQ(out.size(), 0x500u * 32) << "extended with blank records to the range's end";
    EXPECT_EQ(out[0x401 * 32], 0xFF);
    EXPECT_EQ(out[0x400 * 32], 0x00);

    // diff prints each differing code on its own line and exits 1 when there are any, or 0 with
    // nothing printed when the fonts agree. Only U+0401 differs, because the range kept OTHER's
    // U+0041 out.
    const Outcome same = velmoFont({"diff", dir.file("BASE.FOT"), dir.file("BASE.FOT")});
    EXPECT_EQ(same.status, 0);
    EXPECT_TRUE(same.out.empty());
    const Outcome differ = velmoFont({"diff", dir.file("BASE.FOT"), dir.file("OUT.FOT")});
    EXPECT_EQ(differ.status, 1);
    EXPECT_EQ(differ.out, "U+0401\n");
    // With --show, a differing row appears with both sides and a line of '^' under the differing
    // columns: here a blank row against a full one.
    const Outcome shown = velmoFont({"diff", dir.file("BASE.FOT"), dir.file("OUT.FOT"), "--show"});
    EXPECT_NE(shown.out.find("................ | ################ | ^^^^^^^^^^^^^^^^\n"),
              std::string::npos);
    // Without a range, every code OTHER defines: the record file grows to the last of them.
    const Outcome all =
        velmoFont({"merge", dir.file("BASE.FOT"), dir.file("OTHER.hex"), dir.file("ALL.FOT")});
    // Without --range, OTHER's blank U+0041 is taken too, and the result ends at U+0401, so it
    // holds 0x402 = 1026 records.
    EXPECT_EQ(all.status, 0) << all.err;
    EXPECT_EQ(readBytes(dir.file("ALL.FOT")).size(), 0x402u * 32);

    // Two cells of advance 16 at scale 2 make a 64 x 32 picture. The PNG header stores width and
    // height as big-endian 32-bit numbers at bytes 16 and 20; both are below 256, so only the low
    // byte, at offset 3, is compared.
    const Outcome rendered = velmoFont({"render", dir.file("BASE.FOT"), "AA", dir.file("A.png"),
                                        "--advance", "16", "--scale", "2"});
    EXPECT_EQ(rendered.status, 0) << rendered.err;
    const auto png = readBytes(dir.file("A.png"));
    ASSERT_GT(png.size(), 24u);
    // The PNG header's width and height: 2 cells of 16, doubled.
    EXPECT_EQ(png[16 + 3], 64);
    EXPECT_EQ(png[20 + 3], 32);
    // Any advance other than 8 or 16 is a usage error.
    EXPECT_EQ(velmoFont({"render", dir.file("BASE.FOT"), "A", dir.file("B.png"), "--advance", "12"})
                  .status,
              2);
}

// A hex font's rows for a glyph drawn in ASCII art, 16 wide.
std::string hexLine(unsigned code, const std::vector<std::string>& art) {
    // Writes the code as at least four upper-case hex digits and a colon, then one four-digit word
    // per row, with column 0 as the top bit 0x8000: "##" in a row gives C000. Rows past the end of
    // the art, and the empty strings that stand for blank rows, give 0000.
    char text[80];
    std::snprintf(text, sizeof text, "%04X:", code);
    std::string line = text;
    for (std::size_t row = 0; row < 16; ++row) {
        unsigned bits = 0;
        // The row < art.size() test in the inner loop's condition lets art shorter than 16 rows
        // stand for a glyph whose lower rows are blank.
        for (std::size_t column = 0; row < art.size() && column < art[row].size(); ++column)
            if (art[row][column] == '#') bits |= 0x8000u >> column;
        std::snprintf(text, sizeof text, "%04X", bits);
        line += text;
    }
    return line + "\n";
}

// The glyph of a code in a record file, as 16 lines of ASCII art with trailing dots dropped.
std::vector<std::string> artAt(const std::vector<unsigned char>& records, unsigned code) {
    // Reads the record at code * 32 with the same bit layout as fontWithLetterA and writes '#' for
    // ink and '.' for none. It then strips trailing dots from each row and empty rows from the
    // bottom, so a blank record gives an empty vector. records.at throws std::out_of_range when
    // the code lies past the end of the file.
    std::vector<std::string> art;
    for (int row = 0; row < 16; ++row) {
        std::string line;
        for (int column = 0; column < 16; ++column)
            line += (records.at(code * 32 + std::size_t(2 * column + row / 8)) >> (row % 8)) & 1
                        ? '#'
                        : '.';
        while (!line.empty() && line.back() == '.') line.pop_back();
        art.push_back(line);
    }
    while (!art.empty() && art.back().empty()) art.pop_back();
    return art;
}

// The walkthrough's shape on small fonts: a BDF whose baseline is on row 12 for the codes it
// has, a hex font (Unifont's baseline, row 14) for the rest, moved 2 rows up where its ink
// allows, padded to a full font.
TEST(Cli, MergeFillsAndAlignsAFallbackIntoAFullFont) {
    // The BDF's FONT_ASCENT of 12 puts its baseline on row 12. Its only glyph, A, is 3 x 2 pixels
    // sitting at the baseline, with rows E0 and A0, so it shows as "###" and "#.#" on rows 10 and
    // 11. In the hex fallback, U+0041 is hidden by BASE's own A. U+0042 has ink on row 13 and
    // moves 14 - 12 = 2 rows up, to row 11. U+0043 has ink on row 1, which two rows up would be
    // row -1, outside the cell, so it stays.
    TempDir dir;
    const std::string bdf =
        "STARTFONT 2.1\nFONTBOUNDINGBOX 8 16 0 -4\n"
        "STARTPROPERTIES 1\nFONT_ASCENT 12\nENDPROPERTIES\nCHARS 1\n"
        "STARTCHAR A\nENCODING 65\nDWIDTH 8 0\nBBX 3 2 0 0\nBITMAP\nE0\nA0\nENDCHAR\nENDFONT\n";
    writeBytes(dir.file("BASE.bdf"), {bdf.begin(), bdf.end()});
    const std::string hex =
        hexLine(0x41, {"", "", "", "", "", "", "", "", "", "", "", "", "", "#"}) +
        hexLine(0x42, {"", "", "", "", "", "", "", "", "", "", "", "", "", "##"}) +
        hexLine(0x43, {"", "###"});
    writeBytes(dir.file("FALLBACK.hex"), {hex.begin(), hex.end()});

    const Outcome merged =
        velmoFont({"merge", dir.file("BASE.bdf"), dir.file("FALLBACK.hex"), dir.file("FONT.FOT"),
                   "--fill", "--align", "--records", "65536"});
    ASSERT_EQ(merged.status, 0) << merged.err;
    EXPECT_EQ(merged.err, "velmo-font: " + dir.file("FALLBACK.hex") +
                              ": baseline on row 14, glyphs moved 2 rows up to meet " +
                              dir.file("BASE.bdf") + "'s on row 12\n" +
                              "velmo-font: " + dir.file("FALLBACK.hex") +
                              ": 1 glyph stays where it was, as the move would put ink outside"
                              " the cell: U+0043\n");
    const auto font = readBytes(dir.file("FONT.FOT"));
    // --records 65536 pads the result to 65536 * 32 = 2,097,152 bytes, with blank records where
    // neither side has a glyph, such as U+FFFF.
    ASSERT_EQ(font.size(), 65536u * 32);
    const std::vector<std::string> baseA = {"", "", "", "", "", "", "", "", "", "", "###", "#.#"};
    EXPECT_EQ(artAt(font, 0x41), baseA) << "BASE's own glyph";
    EXPECT_EQ(artAt(font, 0x42),
              (std::vector<std::string>{"", "", "", "", "", "", "", "", "", "", "", "##"}))
        << "moved up to BASE's baseline";
    EXPECT_EQ(artAt(font, 0x43), (std::vector<std::string>{"", "###"})) << "stays";
    EXPECT_EQ(artAt(font, 0xFFFF), std::vector<std::string>{});

    // A side without a baseline of its own takes one from the command line, or is refused.
    writeBytes(dir.file("BASE.FOT"), fontWithLetterA());
    // A record font has no baseline of its own, so --align without --base-baseline is refused with
    // status 1 and nothing is written.
    const Outcome none = velmoFont(
        {"merge", dir.file("BASE.FOT"), dir.file("FALLBACK.hex"), dir.file("X.FOT"), "--align"});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.err, "velmo-font: " + dir.file("BASE.FOT") +
                            ": a fot font has no baseline of its own to align by; give"
                            " --base-baseline ROW\n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("X.FOT")));
    // With baselines given, 15 for BASE and 14 for OTHER, the glyph moves one row down: U+0042's
    // ink goes from row 13 to row 14. The range keeps U+0041 and U+0043 out, and since U+0042 lies
    // inside BASE's 100 records, the size stays at 3200 bytes.
    const Outcome given = velmoFont({"merge", dir.file("BASE.FOT"), dir.file("FALLBACK.hex"),
                                     dir.file("X.FOT"), "--align", "--base-baseline", "15",
                                     "--baseline", "14", "--range", "U+0042-U+0042"});
    ASSERT_EQ(given.status, 0) << given.err;
    const auto moved = readBytes(dir.file("X.FOT"));
    EXPECT_EQ(moved.size(), 100u * 32);
    EXPECT_EQ(artAt(moved, 0x42), (std::vector<std::string>{"", "", "", "", "", "", "", "", "", "",
                                                            "", "", "", "", "##"}));
    // --records 99 is fewer than BASE's 100 records alone, so merge fails with status 1, and its
    // message names the output.
    const Outcome tooFew = velmoFont({"merge", dir.file("BASE.FOT"), dir.file("FALLBACK.hex"),
                                      dir.file("X.FOT"), "--records", "99"});
    EXPECT_EQ(tooFew.status, 1);
    EXPECT_EQ(tooFew.err, "velmo-font: " + dir.file("X.FOT") +
                              ": the result holds 100 records, more than --records 99\n");
}

// Every wrong command line is refused before any work, with one message that names its own
// command, and exit status 2.
TEST(Cli, EveryUsageErrorNamesItsCommandOnce) {
    // Each case must exit 2 with the given first line on standard error, print nothing on standard
    // output, emit at most one "velmo-font:" message and leave the folder's file count as it was.
    TempDir dir;
    const std::string font = dir.file("FONT.FOT"), hex = dir.file("OTHER.hex");
    const std::string out = dir.file("OUT.FOT"), png = dir.file("OUT.png");
    const std::string unnamed = dir.file("OUT.bin");
    writeBytes(font, fontWithLetterA());
    const std::string glyph = "0041:" + std::string(32, '0') + "\n";
    writeBytes(hex, {glyph.begin(), glyph.end()});
    // The lists come from the table of formats, as the messages do.
    const std::string formats = " (" + velmo::formats::FormatNameList() + ")";
    const std::string written = " (" + velmo::formats::FormatNameList(true) + ")";
    ASSERT_EQ(written, " (fot, tcc, hex, psf2, bdf, png)");
    const struct {
        std::vector<std::string> arguments;
        std::string firstLine;
    } cases[] = {
        {{}, "Usage: velmo-font COMMAND [ARGUMENTS]"},
        {{"frobnicate"}, "velmo-font: unknown command 'frobnicate'"},
        {{"-x"}, "velmo-font: unknown command '-x'"},

        {{"info"}, "velmo-font: info: 1 argument needed (FILE), 0 given"},
        {{"info", font, font}, "velmo-font: info: 1 argument needed (FILE), 2 given"},
        {{"info", "--x", font}, "velmo-font: info: unknown option --x"},
        {{"info", "--", font, "--"}, "velmo-font: info: 1 argument needed (FILE), 2 given"},
        {{"info", font, "--from", "bmp"},
         "velmo-font: info: unknown format 'bmp' for --from" + formats},
        {{"info", font, "--from"}, "velmo-font: info: --from needs a value (FORMAT)"},

        {{"copy", font}, "velmo-font: copy: 2 arguments needed (IN OUT), 1 given"},
        {{"copy", font, out, "--to", "fot"}, "velmo-font: copy: unknown option --to"},

        {{"show", font}, "velmo-font: show: 2 arguments needed (FILE CODE), 1 given"},
        {{"show", font, "AB"},
         "velmo-font: show: 'AB' is no code: give U+0041, 0x41, 65 or a single character"},
        {{"show", font, "U+10000"},
         "velmo-font: show: 'U+10000' is outside the 16-bit range of a font (U+0000 to U+FFFF)"},
        {{"show", font, "A", "--show"}, "velmo-font: show: unknown option --show"},

        {{"convert", font}, "velmo-font: convert: 2 arguments needed (IN OUT), 1 given"},
        {{"convert", font, out, "--from", "bmp"},
         "velmo-font: convert: unknown format 'bmp' for --from" + formats},
        {{"convert", font, out, "--to", "bmp"},
         "velmo-font: convert: unknown format 'bmp' for --to" + formats},
        {{"convert", font, out, "--from", "-h"},
         "velmo-font: convert: unknown format '-h' for --from" + formats},
        {{"convert", font, out, "--from"}, "velmo-font: convert: --from needs a value (FORMAT)"},
        {{"convert", font, "-"},
         "velmo-font: convert: cannot tell the format of - from its name; give --to" + written},
        {{"convert", font, "-", "--to", "png"},
         "velmo-font: convert: standard output takes only a text format (hex, bdf), not png"},
        {{"convert", font, out, "--to", "psf1"},
         "velmo-font: convert: psf1 is only read; --to takes" + written},
        {{"convert", font, unnamed},
         "velmo-font: convert: cannot tell the format of " + unnamed + " from its name; give --to" +
             written},
        {{"convert", font, out, "--baseline", "33"},
         "velmo-font: convert: --baseline takes a number from 0 to 32, not '33'"},
        {{"convert", font, out, "--ascent", "x"},
         "velmo-font: convert: --ascent takes a number from 0 to 16, not 'x'"},
        {{"convert", font, out, "--face", "-1"},
         "velmo-font: convert: --face takes a number from 0 to 65535, not '-1'"},
        {{"convert", font, out, "--size", "0"},
         "velmo-font: convert: --size takes a number from 1 to 256, not '0'"},
        {{"convert", font, out, "--threshold", "256"},
         "velmo-font: convert: --threshold takes a number from 1 to 255, not '256'"},
        {{"convert", font, out, "--shift", "-17"},
         "velmo-font: convert: --shift takes a number from -16 to 16, not '-17'"},
        {{"convert", font, out, "--shift", "--2"},
         "velmo-font: convert: --shift takes a number from -16 to 16, not '--2'"},
        {{"convert", font, out, "--size"}, "velmo-font: convert: --size needs a value (PX)"},
        {{"convert", font, out, "--no-hinting", "x"},
         "velmo-font: convert: 2 arguments needed (IN OUT), 3 given"},
        {{"info", font, "--face", "x"},
         "velmo-font: info: --face takes a number from 0 to 65535, not 'x'"},
        {{"convert", font, out, "--bogus"}, "velmo-font: convert: unknown option --bogus"},

        // A font named by fontconfig stands in for the file: one argument fewer, never both,
        // and refused before any lookup.
        {{"convert", font, "--font", "DejaVu Sans", out},
         "velmo-font: convert: give IN or --font PATTERN, not both"},
        {{"convert", "--font", "DejaVu Sans"},
         "velmo-font: convert: 1 argument needed (OUT), 0 given"},
        {{"convert", "--font", "DejaVu Sans", out, out},
         "velmo-font: convert: give IN or --font PATTERN, not both"},
        {{"convert", out, "--font"}, "velmo-font: convert: --font needs a value (PATTERN)"},
        {{"convert", "--font", "", out},
         "velmo-font: convert: --font takes a fontconfig pattern, such as 'DejaVu Sans Mono:bold'"},
        {{"convert", "--font", "DejaVu Sans:weight=heavyish", out},
         "velmo-font: convert: cannot read the font pattern 'DejaVu Sans:weight=heavyish'"},
        {{"convert", "--font", "DejaVu Sans", out, "--face", "1"},
         "velmo-font: convert: --font finds the face too; --face goes with a font file"},
        {{"convert", "--font", "DejaVu Sans", out, "--to", "psf1"},
         "velmo-font: convert: psf1 is only read; --to takes" + written},
        {{"info", font, "--font", "DejaVu Sans"},
         "velmo-font: info: give FILE or --font PATTERN, not both"},
        {{"info", "--font", "DejaVu Sans", "--from", "bmp"},
         "velmo-font: info: unknown format 'bmp' for --from" + formats},
        {{"show", font, "A", "--font", "DejaVu Sans"},
         "velmo-font: show: give FILE or --font PATTERN, not both"},
        {{"show", "--font", "DejaVu Sans"}, "velmo-font: show: 1 argument needed (CODE), 0 given"},
        {{"show", "--font", "DejaVu Sans", "AB"},
         "velmo-font: show: 'AB' is no code: give U+0041, 0x41, 65 or a single character"},
        {{"render", font, "A", png, "--font", "DejaVu Sans"},
         "velmo-font: render: give FONT or --font PATTERN, not both"},
        {{"render", "--font", "DejaVu Sans", "A"},
         "velmo-font: render: 2 arguments needed (TEXT OUT.png), 1 given"},
        {{"copy", "--font", "DejaVu Sans", out}, "velmo-font: copy: unknown option --font"},
        {{"diff", "--font", "DejaVu Sans", font}, "velmo-font: diff: unknown option --font"},

        {{"merge", font, hex}, "velmo-font: merge: 3 arguments needed (BASE OTHER OUT), 2 given"},
        {{"merge", font, hex, out, "--font", "DejaVu Sans"},
         "velmo-font: merge: give OTHER or --font PATTERN, not both"},
        {{"merge", font, hex, out, "--range", "0-1", "--range", "U+0041"},
         "velmo-font: merge: --range takes FIRST-LAST, such as U+0400-U+04FF, not 'U+0041'"},
        {{"merge", font, hex, out, "--base-baseline", "12"},
         "velmo-font: merge: --base-baseline serves --align; give both"},
        {{"merge", font, hex, out, "--align", "--base-baseline", "33"},
         "velmo-font: merge: --base-baseline takes a number from 0 to 32, not '33'"},
        {{"merge", font, hex, out, "--records", "65537"},
         "velmo-font: merge: --records takes a number from 0 to 65536, not '65537'"},
        {{"merge", font, hex, out, "--range", "U+0500-U+0400"},
         "velmo-font: merge: --range takes FIRST-LAST, such as U+0400-U+04FF, not 'U+0500-U+0400'"},
        {{"merge", font, hex, out, "--range"},
         "velmo-font: merge: --range needs a value (FIRST-LAST)"},
        {{"merge", font, hex, unnamed, "--range", "0-1"},
         "velmo-font: merge: cannot tell the format of " + unnamed + " from its name; give --to" +
             written},
        {{"merge", font, hex, out, "--range", "0-1", "--from", "bmp"},
         "velmo-font: merge: unknown format 'bmp' for --from" + formats},
        {{"merge", font, hex, out, "--range", "0-1", "--to", "bmp"},
         "velmo-font: merge: unknown format 'bmp' for --to" + formats},
        {{"merge", font, hex, out, "--range", "0-1", "--show"},
         "velmo-font: merge: unknown option --show"},

        {{"diff", font}, "velmo-font: diff: 2 arguments needed (A B), 1 given"},
        {{"diff", font, font, "--from", "bmp"},
         "velmo-font: diff: unknown format 'bmp' for --from" + formats},
        {{"diff", font, font, "--to", "fot"}, "velmo-font: diff: unknown option --to"},

        {{"render", font, "A"},
         "velmo-font: render: 3 arguments needed (FONT TEXT OUT.png), 2 given"},
        {{"render", font, "A", png, "--advance", "20"},
         "velmo-font: render: --advance is 8 or 16, not '20'"},
        {{"render", font, "A", png, "--advance", "12"},
         "velmo-font: render: --advance is 8 or 16, not '12'"},
        {{"render", font, "A", png, "--scale", "0"},
         "velmo-font: render: --scale takes a number from 1 to 16, not '0'"},
        {{"render", font, "A", png, "--scale", "17"},
         "velmo-font: render: --scale takes a number from 1 to 16, not '17'"},
        {{"render", font, "A", png, "--scale", "99999999999"},
         "velmo-font: render: --scale takes a number from 1 to 16, not '99999999999'"},
        {{"render", font, "A", png, "--from", "bmp"},
         "velmo-font: render: unknown format 'bmp' for --from" + formats},
        {{"render", font, "\xFF", png}, "velmo-font: render: the text is not valid UTF-8"},
        {{"render", font, "A", png, "--range", "0-1"},
         "velmo-font: render: unknown option --range"},

        {{"thumbnail", "128", font},
         "velmo-font: thumbnail: 3 arguments needed (SIZE FONT OUT.png), 2 given"},
        {{"thumbnail", "15", font, png},
         "velmo-font: thumbnail: SIZE is a number of pixels from 16 up, not '15'"},
        {{"thumbnail", "12x", font, png},
         "velmo-font: thumbnail: SIZE is a number of pixels from 16 up, not '12x'"},
        {{"thumbnail", "", font, png},
         "velmo-font: thumbnail: SIZE is a number of pixels from 16 up, not ''"},
        {{"thumbnail", "--", "-128", font, png},
         "velmo-font: thumbnail: SIZE is a number of pixels from 16 up, not '-128'"},
        {{"thumbnail", "128", font, png, "--from", "fot"},
         "velmo-font: thumbnail: unknown option --from"},
        {{"thumbnail", "128", "--font", "DejaVu Sans", png},
         "velmo-font: thumbnail: unknown option --font"},
    };
    // The folder holds only the font and the hex file before any case runs; every case must leave
    // that same count.
    const auto before = dir.names();
    for (const auto& c : cases) {
        std::string shown;
        for (const auto& a : c.arguments) shown += " " + a;
        const Outcome run = velmoFont(c.arguments);
        EXPECT_EQ(run.status, 2) << shown;
        EXPECT_EQ(firstLine(run.err), c.firstLine) << shown;
        EXPECT_TRUE(run.out.empty()) << shown;
        std::size_t messages = 0;
        // ++at after each match moves the search past that match's first character, so each
        // message is counted once; a second message in one run fails the EXPECT below.
        for (std::size_t at = 0; (at = run.err.find("velmo-font:", at)) != std::string::npos; ++at)
            ++messages;
        EXPECT_LE(messages, 1u) << shown << "\n" << run.err;
        EXPECT_EQ(dir.names().size(), before.size()) << shown << ": nothing is written";
    }
}

// After "--" every word is an argument, so files named like options need no "./"; a help
// request stops there too.
TEST(Cli, DoubleDashEndsTheOptions) {
    // Runs the program inside the temporary folder through sh. The folder is $0 for "cd", and
    // "$@", the program with its arguments, is run by exec, so files named "-h" and "--x" are
    // reached by those bare names.
    TempDir dir;
    const auto inDir = [&](const std::vector<std::string>& arguments) {
        std::vector<std::string> all = {"/bin/sh", "-c", "cd \"$0\" && exec \"$@\"",
                                        dir.path().string(), VELMO_FONT_PROGRAM};
        all.insert(all.end(), arguments.begin(), arguments.end());
        return runProgram(all);
    };
    // The two files hold different record counts, 2 and 3, so each info output shows which file
    // was read.
    writeBytes(dir.file("-h"), patternedFont(2));
    writeBytes(dir.file("--x"), patternedFont(3));
    const std::string records = "\nformat: fot, tcc (records)\nrecords: ";
    EXPECT_EQ(inDir({"info", "--", "-h"}).out.rfind("file: -h" + records + "2\n", 0), 0u);
    EXPECT_EQ(inDir({"info", "--", "--x"}).out.rfind("file: --x" + records + "3\n", 0), 0u);
    // Without "--", "-h" asks for help. A "--help" placed before "--" is still an option and gives
    // the help, whatever follows it.
    EXPECT_EQ(inDir({"info", "-h"}).out.rfind("Usage: velmo-font info FILE", 0), 0u);
    EXPECT_EQ(inDir({"info", "--help", "--", "-h"}).out.rfind("Usage: velmo-font info", 0), 0u);

    // After "--", both names are arguments: "--x", with 3 records, is copied over "-h".
    const Outcome copied = inDir({"copy", "--", "--x", "-h"});
    EXPECT_EQ(copied.status, 0) << copied.err;
    EXPECT_EQ(readBytes(dir.file("-h")), patternedFont(3));

    // TEXT "-h" after "--" is drawn, not taken for help: one cell, 16 wide.
    writeBytes(dir.file("FONT.FOT"), fontWithLetterA());
    // Options before "--" are still read, so --scale 2 applies; after it, "-h" is the TEXT and
    // "--x.png" the output file. Only the low byte of the big-endian PNG width is compared, since
    // the width is below 256.
    const Outcome rendered = inDir({"render", "--scale", "2", "FONT.FOT", "--", "-h", "--x.png"});
    EXPECT_EQ(rendered.status, 0) << rendered.err;
    const auto png = readBytes(dir.file("--x.png"));
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png[16 + 3], (8 + 16) * 2);
}

// Output that cannot be written fails the command, as the core utilities do: exit 1, or 2 for
// diff, whose 1 means that the fonts differ.
TEST(Cli, WriteErrorsOnStandardOutputFail) {
    // Standard output goes to /dev/full, where every write fails for lack of space, so a command
    // that prints must fail and say "write error". Two cases print nothing and succeed: diff of a
    // file with itself, and convert to a named file. A missing input fails before printing and
    // shows only its own message.
    TempDir dir;
    const std::string font = dir.file("FONT.FOT"), other = dir.file("OTHER.FOT");
    writeBytes(font, fontWithLetterA());
    writeBytes(other, patternedFont(100));
    const std::string full = "velmo-font: write error: No space left on device\n";
    const struct {
        std::vector<std::string> arguments;
        int status;
        std::string err;
    } cases[] = {
        {{"--help"}, 1, full},
        {{"--version"}, 1, full},
        {{"info", "--help"}, 1, full},
        {{"diff", "-h"}, 2, full},
        {{"info", font}, 1, full},
        {{"show", font, "A"}, 1, full},
        {{"diff", font, other}, 2, full},
        {{"diff", font, other, "--show"}, 2, full},
        {{"diff", font, font}, 0, ""},  // nothing to write, nothing lost
        {{"convert", font, dir.file("OUT.hex")}, 0, ""},
        {{"info", dir.file("NONE.FOT")},
         1,
         "velmo-font: " + dir.file("NONE.FOT") + ": File not found\n"},
    };
    for (const auto& c : cases) {
        const Outcome run = velmoFont(c.arguments, "/dev/full");
        EXPECT_EQ(run.status, c.status) << c.arguments[0] << " " << run.err;
        EXPECT_EQ(run.err, c.err) << c.arguments[0];
    }
}

// Out of memory is a message and exit status 1 for every command, never an abort.
TEST(Cli, OutOfMemoryIsAnOrdinaryFailure) {
#ifdef VELMO_SANITIZE
    GTEST_SKIP() << "the sanitizers reserve more address space than any limit leaves";
#endif
    TempDir dir;
    writeBytes(dir.file("FONT.FOT"), fontWithLetterA());
    // 40 MB leave room for the program but not for the 64 MiB atlas.
    const Outcome info = velmoFontWithin(40000, {"info", dir.file("FONT.FOT")});
    EXPECT_EQ(info.status, 0) << info.err;
    for (const char* command : {"show", "copy"}) {
        const std::vector<std::string> arguments =
            command == std::string("show")
                ? std::vector<std::string>{"show", dir.file("FONT.FOT"), "A"}
                : std::vector<std::string>{"copy", dir.file("FONT.FOT"), dir.file("COPY.FOT")};
        const Outcome run = velmoFontWithin(40000, arguments);
        EXPECT_EQ(run.status, 1) << command;
        EXPECT_EQ(run.err, "velmo-font: not enough memory\n") << command;
    }
    // The largest picture render makes (256 MB) under a 100 MB limit: refused, nothing written.
    const Outcome render =
        velmoFontWithin(100000, {"render", dir.file("FONT.FOT"), std::string(7811, 'A'),
                                 dir.file("A.png"), "--scale", "16"});
    // Rendering the largest picture under the 100000 limit fails as "not enough memory", with
    // status 1 like any failure of the work. Afterwards the folder holds only the font: no
    // COPY.FOT from the loop and no A.png.
    EXPECT_EQ(render.status, 1);
    EXPECT_EQ(render.err, "velmo-font: not enough memory\n");
    EXPECT_EQ(dir.names(), std::vector<std::string>{"FONT.FOT"});
}

// render refuses a picture wider than a PNG may be before it allocates it, and says the limit.
TEST(Cli, RenderRefusesAPictureTooWideBeforeDrawingIt) {
    // 30000 characters at scale 16 are refused as a usage error, status 2, before any drawing. The
    // message gives the size the picture would have had, and no A.png is created.
    TempDir dir;
    writeBytes(dir.file("FONT.FOT"), fontWithLetterA());
    const Outcome huge = velmoFont({"render", dir.file("FONT.FOT"), std::string(30000, 'A'),
                                    dir.file("A.png"), "--scale", "16"});
    EXPECT_EQ(huge.status, 2);
    EXPECT_EQ(
        huge.err,
        "velmo-font: render: the picture would be 3840128 x 256 pixels, wider than 1000000 "
        "pixels, the most the PNG library writes; give a shorter TEXT or a smaller --scale\n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("A.png")));

    // At 8 pixels a character, 124999 characters make exactly 1000000 pixels; one more is over.
    const Outcome widest =
        velmoFont({"render", dir.file("FONT.FOT"), std::string(124999, 'A'), dir.file("W.png")});
    EXPECT_EQ(widest.status, 0) << widest.err;
    const auto png = readBytes(dir.file("W.png"));
    ASSERT_GT(png.size(), 24u);
    // Reads the whole big-endian 32-bit width from bytes 16 to 19, since 1000000 needs more than
    // one byte.
    EXPECT_EQ((png[16] << 24) | (png[17] << 16) | (png[18] << 8) | png[19], 1000000);
    // 125000 characters go past the limit and are refused with status 2.
    EXPECT_EQ(
        velmoFont({"render", dir.file("FONT.FOT"), std::string(125000, 'A'), dir.file("X.png")})
            .status,
        2);
}

// TerminalSafe leaves printable UTF-8 as it is, backslashes included, and writes every other byte
// as \x with two lower-case hex digits. That covers C0 controls, DEL, both bytes of a C1 control,
// the bytes of a sequence that is invalid, cut short, overlong or a surrogate, and a NUL inside
// the string. The NUL case is built with the length-7 constructor so the literal is not cut short
// at the NUL.
TEST(Cli, TerminalSafeEscapesControlsAndInvalidBytes) {
    const std::pair<std::string, std::string> cases[] = {
        {"FONT.FOT", "FONT.FOT"},
        {"шрифт € 😀", "шрифт € 😀"},
        {"a\\b:c", "a\\b:c"},
        {"\x1b]0;title\a", "\\x1b]0;title\\x07"},
        {"tab\there\nnew", "tab\\x09here\\x0anew"},
        {"del\x7f", "del\\x7f"},
        {"csi\xC2\x9B"
         "2J",
         "csi\\xc2\\x9b2J"},                  // C1 control U+009B in UTF-8
        {"bad\xFF\xC3", "bad\\xff\\xc3"},     // an invalid byte, a cut sequence
        {"\xC0\xAF", "\\xc0\\xaf"},           // overlong '/'
        {"\xED\xA0\x80", "\\xed\\xa0\\x80"},  // a surrogate
        {std::string("nul\0end", 7), "nul\\x00end"},
    };
    for (const auto& [text, shown] : cases) EXPECT_EQ(velmo::cli::TerminalSafe(text), shown);
}

// A file's name and content reach the terminal only escaped: a hex line holding an OSC title
// sequence and a screen clear is quoted harmlessly.
TEST(Cli, FileNamesAndQuotedContentAreEscaped) {
    // Both the file's name and its first line hold escape sequences. convert refuses the line with
    // status 1, and it quotes the line and the name only in TerminalSafe's escaped form.
    TempDir dir;
    const std::string name = dir.file("evil\x1b]0;owned\a.hex");
    const std::string content = "\x1b]0;pwned\a\x1b[2J\n";
    writeBytes(name, {content.begin(), content.end()});
    const std::string shownName = dir.file("evil\\x1b]0;owned\\x07.hex");
    const Outcome run = velmoFont({"convert", name, dir.file("OUT.FOT")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "velmo-font: " + shownName +
                           ":1: expected CODE:DIGITS, found '\\x1b]0;pwned\\x07\\x1b[2J'\n");

    // info prints the file's name on standard output escaped as well, at the start of its first
    // line.
    const std::string font = dir.file("evil\x1b]0;owned\a.FOT");
    writeBytes(font, patternedFont(1));
    const Outcome info = velmoFont({"info", font});
    EXPECT_EQ(info.out.rfind("file: " + dir.file("evil\\x1b]0;owned\\x07.FOT") + "\n", 0), 0u)
        << info.out;
    // A name made of two bytes that are not valid UTF-8 is escaped in the not-found message, and
    // an unknown command is escaped the same way.
    const Outcome missing = velmoFont({"show", dir.file("\x9b\xff.FOT"), "A"});
    EXPECT_EQ(missing.err, "velmo-font: " + dir.file("\\x9b\\xff.FOT") + ": File not found\n");
    const Outcome unknown = velmoFont({"\x1b[2J"});
    EXPECT_EQ(firstLine(unknown.err), "velmo-font: unknown command '\\x1b[2J'");
    // Every message is searched for the raw ESC byte, which starts each of the sequences used
    // here.
    for (const Outcome& each : {run, info, missing, unknown})
        EXPECT_EQ(each.err.find('\x1b'), std::string::npos) << each.err;
}

// velmoFont with an rlim_t runs the program under that limit on file size, and each case first
// writes a 3-record file at the target. 1024 bytes is 32 whole records and 2048 is 64, so those
// limits fall on a record boundary; 1000 is 31 records and 8 bytes, and 2047 is one byte short of
// 64 records, so those fall inside a record. After each failure the target must still hold its old
// 3 records, and the folder only IN.FOT and the target.
TEST(Cli, AFileSizeLimitIsAFailedWriteThatLeavesNothingBehind) {
    TempDir dir;
    writeBytes(dir.file("IN.FOT"), patternedFont(100));  // 3200 bytes
    const auto old = patternedFont(3);
    // The record outputs report a refusal on a record boundary with its code (EFBIG is 27) and
    // one inside a record as "Disk full"; other formats report the system's own words. (The
    // limit holds for stderr too: it must leave room for the message.)
    const struct {
        std::vector<std::string> arguments;
        rlim_t limit;
        std::string message;
    } cases[] = {
        {{"copy", dir.file("IN.FOT"), dir.file("OUT.FOT")}, 1024, "I/O error 1027"},
        {{"copy", dir.file("IN.FOT"), dir.file("OUT.FOT")}, 1000, "Disk full"},
        {{"convert", dir.file("IN.FOT"), dir.file("OUT.FOT")}, 2048, "I/O error 1027"},
        {{"convert", dir.file("IN.FOT"), dir.file("OUT.FOT")}, 2047, "Disk full"},
        {{"convert", dir.file("IN.FOT"), dir.file("OUT.hex")}, 1024, "File too large"},
        {{"convert", dir.file("IN.FOT"), dir.file("OUT.bdf")}, 1000, "File too large"},
    };
    for (const auto& [arguments, limit, message] : cases) {
        const std::string& target = arguments[2];
        writeBytes(target, old);
        const Outcome run = velmoFont(arguments, limit);
        EXPECT_EQ(run.status, 1) << target << " " << limit;
        EXPECT_EQ(run.err, "velmo-font: " + target + ": " + message + "\n") << limit;
        EXPECT_EQ(readBytes(target), old) << target << " " << limit;
        EXPECT_EQ(dir.names().size(), 2u) << target << " " << limit << ": no temporary file";
        std::filesystem::remove(target);
    }
}

// The README's walkthrough on Debian's own fonts: Terminus's glyph at every code Terminus has,
// Unifont's (read by the tests' own parser) at every other, moved 2 rows up from Unifont's
// baseline to Terminus's where its ink allows, 65,536 records in all.
TEST(Oracles, TheWalkthroughIsTerminusWithUnifontForTheRest) {
    // Builds the expected font independently, code by code. Where the reader says Terminus defines
    // a code, it takes Terminus's record; otherwise it redraws the Unifont glyph into the record
    // layout; where neither has the code, it leaves 32 zero bytes.
    const std::string terminus = "/usr/share/fonts/X11/misc/ter-u16n_unicode.pcf.gz";
    for (const std::string& path : {terminus, std::string(UnifontHexPath)})
        ASSERT_TRUE(std::filesystem::exists(path)) << path << " is missing: run scripts/setup.sh";
    TempDir dir;
    const Outcome merged = velmoFont({"merge", terminus, UnifontHexPath, dir.file("FONT.FOT"),
                                      "--fill", "--align", "--records", "65536"});
    ASSERT_EQ(merged.status, 0) << merged.err;
    const auto font = readBytes(dir.file("FONT.FOT"));
    ASSERT_EQ(font.size(), 65536u * 32);

    const velmo::glyphs::GlyphTable own = velmo::formats::ReadFont(terminus, std::nullopt);
    const auto unifont = readUnifontHex();
    std::size_t fromTerminus = 0, moved = 0, stayed = 0, differing = 0;
    for (unsigned code = 0; code < 65536; ++code) {
        std::vector<unsigned char> expected(32, 0);
        if (own.isDefined(code)) {
            std::copy(own.records[code].bytes.begin(), own.records[code].bytes.end(),
                      expected.begin());
            ++fromTerminus;
        } else if (const auto found = unifont.find(code); found != unifont.end()) {
            const UnifontGlyph& glyph = found->second;
            // A Unifont glyph moves up 2 only when its entries 0 and 1 are both zero; every other
            // glyph stays where it is, and the count of those must match what merge reports.
            const int up = glyph[0] == 0 && glyph[1] == 0 ? 2 : 0;
            (up ? moved : stayed) += 1;
            // Starting the row loop at up drops the first up rows and draws row r at r - up, with
            // the bit layout of fontWithLetterA.
            for (int row = up; row < 16; ++row)
                for (int column = 0; column < 16; ++column)
                    if (unifontPixel(glyph, column, row))
                        expected[std::size_t(2 * column + (row - up) / 8)] |=
                            static_cast<unsigned char>(1u << ((row - up) % 8));
        }
        // The 32 bytes at code * 32 must match. Only the first three differing codes are reported
        // one by one, and the total is checked after the loop.
        if (!std::equal(expected.begin(), expected.end(), font.begin() + code * 32))
            if (differing++ < 3) ADD_FAILURE() << "U+" << std::hex << code << " differs";
    }
    EXPECT_EQ(differing, 0u);
    // Every glyph Terminus has, by the reader's own count, must have been taken.
    EXPECT_EQ(fromTerminus, own.source.glyphCount);
    // The counts are printed for whoever runs the tests; they are not checked here.
    std::printf("Terminus %zu glyphs, Unifont %zu moved up and %zu where they were\n", fromTerminus,
                moved, stayed);
    // merge's message must give the same number of unmoved glyphs that the test counted.
    EXPECT_NE(merged.err.find(" " + std::to_string(stayed) + " glyphs stay where they were"),
              std::string::npos)
        << merged.err;
}

namespace {

// The folder that holds the DejaVu files each pattern is expected to find.
const std::string DejaVuDir = "/usr/share/fonts/truetype/dejavu/";

// What fontconfig's own fc-match takes for a pattern: the file it names.
std::string fcMatchFile(const std::string& pattern) {
    // fc-match with -f "%{file}" prints only the matched font's path, without a newline, so it
    // compares directly with the file velmo-font names.
    return runProgram({"/usr/bin/fc-match", "-f", "%{file}", pattern}).out;
}

// velmo-font with fontconfig's configuration from a file of ours (FONTCONFIG_FILE).
Outcome velmoFontWithFontconfig(const std::string& config,
                                const std::vector<std::string>& arguments) {
    // env sets FONTCONFIG_FILE for this run of the program only, so fontconfig reads that
    // configuration while the tests' own environment is unchanged.
    std::vector<std::string> all = {"/usr/bin/env", "FONTCONFIG_FILE=" + config,
                                    VELMO_FONT_PROGRAM};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return runProgram(all);
}

}  // namespace

// A font named by a fontconfig pattern reads as its file does, in every command that takes
// one; stderr first names the file, then says what reading the file says.
TEST(CliFontByName, ReadsTheInstalledFontAsItsFileReads) {
    // Each case runs the command twice: once with "--font PATTERN" where FONT stands, writing to
    // the NAME outputs, and once with the file itself, writing to the FILE outputs. The pattern
    // run must add exactly one first line naming the pattern and its file, then print on standard
    // error what the file run prints. It must also give the same standard output and write the
    // same bytes.
    ASSERT_TRUE(std::filesystem::exists(DejaVuDir + "DejaVuSansMono-Bold.ttf"))
        << "run scripts/setup.sh";
    TempDir dir;
    const std::string byName = dir.file("NAME.FOT"), byFile = dir.file("FILE.FOT");
    const std::string pngByName = dir.file("name.png"), pngByFile = dir.file("file.png");
    const std::string base = dir.file("BASE.FOT");
    writeBytes(base, fontWithLetterA());
    const struct {
        std::string pattern, file;
        // The command with FONT standing for the font, and the file it writes, if any.
        std::vector<std::string> command;
        std::string byName, byFile;
    } cases[] = {
        {"DejaVu Sans Mono",
         DejaVuDir + "DejaVuSansMono.ttf",
         {"convert", "FONT", byName},
         byName,
         byFile},
        {"DejaVu Sans Mono:bold",
         DejaVuDir + "DejaVuSansMono-Bold.ttf",
         {"convert", "FONT", byName},
         byName,
         byFile},
        {"dejavu sans mono:style=Oblique",
         DejaVuDir + "DejaVuSansMono-Oblique.ttf",
         {"convert", "FONT", byName, "--size", "11", "--to", "hex"},
         byName,
         byFile},
        {"DejaVu Serif:bold:italic",
         DejaVuDir + "DejaVuSerif-BoldItalic.ttf",
         {"info", "FONT"},
         "",
         ""},
        {"DejaVu Sans:bold", DejaVuDir + "DejaVuSans-Bold.ttf", {"show", "FONT", "g"}, "", ""},
        {"DejaVu Sans Mono",
         DejaVuDir + "DejaVuSansMono.ttf",
         {"render", "FONT", "Aя", pngByName},
         pngByName,
         pngByFile},
        // A generic family takes whatever the configuration prefers, as fc-match does.
        {"monospace", fcMatchFile("monospace"), {"convert", "FONT", byName}, byName, byFile},
        // merge's fallback, with the reading options that serve it.
        {"DejaVu Sans Mono",
         DejaVuDir + "DejaVuSansMono.ttf",
         {"merge", base, "FONT", byName, "--fill", "--size", "11"},
         byName,
         byFile},
    };
    for (const auto& c : cases) {
        std::vector<std::string> named, filed;
        // FONT becomes two words, "--font" and the pattern, in the named command, and the file
        // path in the other. The named output is swapped for the filed output in the second
        // command, so the two runs can be compared.
        for (const std::string& word : c.command) {
            if (word == "FONT") {
                named.insert(named.end(), {"--font", c.pattern});
                filed.push_back(c.file);
            } else {
                named.push_back(word);
                filed.push_back(word == c.byName ? c.byFile : word);
            }
        }
        const Outcome name = velmoFont(named), file = velmoFont(filed);
        EXPECT_EQ(name.status, 0) << c.pattern << ": " << name.err;
        EXPECT_EQ(file.status, 0) << c.file << ": " << file.err;
        EXPECT_EQ(name.err, "velmo-font: \"" + c.pattern + "\" is " + c.file + "\n" + file.err)
            << c.pattern;
        EXPECT_EQ(name.out, file.out) << c.pattern;
        // info's first line names the file that was found, not the pattern.
        if (c.command[0] == "info") {
            EXPECT_EQ(firstLine(name.out), "file: " + c.file);
        }
        if (c.command[0] == "show") {
            // show of "g" must draw some ink.
            EXPECT_NE(name.out.find('#'), std::string::npos);
        }
        // Only the cases that write a file compare files; removing both keeps the next case from
        // reading stale files.
        if (!c.byName.empty()) {
            EXPECT_FALSE(readBytes(c.byName).empty()) << c.pattern;
            EXPECT_EQ(readBytes(c.byName), readBytes(c.byFile)) << c.pattern;
            std::filesystem::remove(c.byName);
            std::filesystem::remove(c.byFile);
        }
    }
    // The styles are different files that read differently.
    ASSERT_EQ(velmoFont({"convert", "--font", "DejaVu Sans Mono", byName}).status, 0);
    ASSERT_EQ(velmoFont({"convert", "--font", "DejaVu Sans Mono:bold", byFile}).status, 0);
    EXPECT_NE(readBytes(byName), readBytes(byFile));
}

// fontconfig always finds some font; one of another family than the pattern names is refused
// with the nearest, status 1 and nothing written, whatever the command.
TEST(CliFontByName, RefusesAFamilyNoInstalledFontHas) {
    // The patterns are tried alone, with a style, and as a list of two missing families. The
    // folder is empty at the start and must stay empty for every command, including those that
    // write no file.
    TempDir dir;
    const std::string out = dir.file("OUT.FOT"), png = dir.file("OUT.png");
    const std::string missing = "No Such Family Of Velmo";
    const std::vector<std::string> commands[] = {
        {"convert", "--font", missing, out},
        {"convert", "--font", missing + ":bold", out},
        {"convert", "--font", missing + ",Other Missing Family", out, "--to", "hex"},
        {"info", "--font", missing},
        {"show", "--font", missing, "A"},
        {"render", "--font", missing, "A", png},
    };
    for (const auto& command : commands) {
        const std::string& pattern = command[2];
        const Outcome run = velmoFont(command);
        EXPECT_EQ(run.status, 1) << pattern;
        EXPECT_EQ(
            run.err.rfind(
                "velmo-font: no installed font matches '" + pattern + "'; the nearest is ", 0),
            0u)
            << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_TRUE(run.out.empty()) << pattern;
        EXPECT_TRUE(dir.names().empty()) << pattern << ": nothing is written";
    }
}

// In a configuration of our own that knows only a collection of two faces, the pattern picks
// the face, which the message names when it is not the first; a family the collection lacks
// is refused with the collection's nearest.
TEST(CliFontByName, TakesTheFaceOfACollectionThatFontconfigFinds) {
    // Builds a collection of two faces, DejaVuSans first and DejaVuSansMono second, with Python's
    // fontTools. It pairs this with a fontconfig configuration whose only font folder holds the
    // collection and whose cache lies in the temporary folder, so no installed font is seen.
    const std::string sans = DejaVuDir + "DejaVuSans.ttf", mono = DejaVuDir + "DejaVuSansMono.ttf";
    ASSERT_TRUE(std::filesystem::exists(sans) && std::filesystem::exists(mono))
        << "run scripts/setup.sh";
    TempDir dir;
    std::filesystem::create_directory(dir.file("fonts"));
    const std::string collection = dir.file("fonts/both.ttc");
    const Outcome made = runProgram({"/usr/bin/python3", "-c",
                                     "import sys\n"
                                     "from fontTools.ttLib import TTFont\n"
                                     "from fontTools.ttLib.ttCollection import TTCollection\n"
                                     "c = TTCollection()\n"
                                     "c.fonts = [TTFont(sys.argv[1]), TTFont(sys.argv[2])]\n"
                                     "c.save(sys.argv[3])\n",
                                     sans, mono, collection});
    ASSERT_EQ(made.status, 0) << "python3-fonttools: " << made.err;
    const std::string config = dir.file("fonts.conf");
    // fontconfig's <dir> names the folder to scan for fonts, and <cachedir> the place to keep its
    // cache.
    const std::string xml = "<?xml version=\"1.0\"?>\n<fontconfig><dir>" + dir.file("fonts") +
                            "</dir><cachedir>" + dir.file("cache") + "</cachedir></fontconfig>\n";
    writeBytes(config, {xml.begin(), xml.end()});
    const struct {
        std::string pattern;
        int face;
    } cases[] = {{"DejaVu Sans", 0}, {"DejaVu Sans Mono", 1}, {"DejaVu Sans Mono:bold", 1}};
    // Each pattern's conversion must equal converting the collection with --face set to the
    // expected number. The bold pattern still gets face 1, since neither face in the collection is
    // bold.
    for (const auto& c : cases) {
        const std::string byName = dir.file("NAME.FOT"), byFile = dir.file("FILE.FOT");
        const Outcome name =
            velmoFontWithFontconfig(config, {"convert", "--font", c.pattern, byName});
        const Outcome file =
            velmoFont({"convert", collection, byFile, "--face", std::to_string(c.face)});
        ASSERT_EQ(name.status, 0) << c.pattern << ": " << name.err;
        ASSERT_EQ(file.status, 0) << file.err;
        // The first line of standard error names the collection, and adds ", face N" only for a
        // face other than 0.
        EXPECT_EQ(firstLine(name.err), "velmo-font: \"" + c.pattern + "\" is " + collection +
                                           (c.face ? ", face " + std::to_string(c.face) : ""));
        EXPECT_EQ(readBytes(byName), readBytes(byFile)) << c.pattern;
    }
    // info on a collection reports how many faces it holds and which one is being read.
    const Outcome info = velmoFontWithFontconfig(config, {"info", "--font", "DejaVu Sans Mono"});
    EXPECT_NE(info.out.find("faces: 2 (reading 1; --face picks)\n"), std::string::npos) << info.out;
    // A family that the configuration's only collection lacks is refused, and the nearest font
    // named is a family the collection does hold.
    const Outcome refused = velmoFontWithFontconfig(config, {"info", "--font", "DejaVu Serif"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err,
              "velmo-font: no installed font matches 'DejaVu Serif'; the nearest is DejaVu Sans\n");
}
