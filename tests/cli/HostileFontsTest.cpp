// Fonts made to cost as much as possible: each ends with a clear message or a correct font
// within a gigabyte of address space, its memory bounded by the cell, and never aborts.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "VelmoFont.h"
#include "support/TestFiles.h"

using namespace velmo::testing;

namespace {

const std::string Hostile = VELMO_SOURCE_DIR "/tests/fuzz/costly/freetype/";
constexpr long Gigabyte = 1000000;        // kilobytes, as ulimit -v takes them
constexpr long PeakAllowed = 256 * 1024;  // kilobytes

// Runs velmo-font within a gigabyte of address space and checks what no hostile font may do:
// abort, or hold more than PeakAllowed. The sanitizers reserve more than any limit leaves and
// hold more memory of their own, so there the program runs unlimited and unmeasured.
Outcome withinAGigabyte(const std::vector<std::string>& arguments) {
#ifdef VELMO_SANITIZE
    const Outcome run = velmoFont(arguments);
#else
    const Outcome run = velmoFontWithin(Gigabyte, arguments);
    EXPECT_LT(run.peakKilobytes, PeakAllowed) << arguments[1];
#endif
    EXPECT_LT(run.status, 128) << arguments[1] << ": " << run.err;
    EXPECT_EQ(run.err.find("terminate"), std::string::npos) << run.err;
    return run;
}

std::string lastLine(const std::string& text) {
    const std::string trimmed = text.substr(0, text.find_last_not_of('\n') + 1);
    return trimmed.substr(trimmed.find_last_of('\n') + 1);
}

}  // namespace

// A glyph tens of thousands of pixels large, given to every code, is left out unrendered
// (clip or not, mono or anti-aliased); the font is then refused, as nothing of it remains, and
// info says why. A glyph of 8,000 points given to 63,488 codes is rendered once, and refused
// for the reason FreeType gives.
TEST(HostileFonts, EndWithAMessageWithinAGigabyte) {
    TempDir dir;
    const std::string out = dir.file("OUT.FOT");
    const std::string allLeftOut =
        ": no glyph remains: 65504 left out for reaching outside the 16 x 16 cell";
    const struct {
        std::string font;
        std::vector<std::string> options;
        std::string refusal;
    } cases[] = {
        {"huge-glyph-every-code.ttf", {}, allLeftOut},
        {"huge-glyph-every-code.ttf", {"--clip"}, allLeftOut},
        {"huge-glyph-every-code.ttf", {"--threshold", "128"}, allLeftOut},
        {"huge-glyph-16-units.ttf", {}, allLeftOut},
        {"huge-glyph-16-units.ttf", {"--clip", "--size", "1"}, allLeftOut},
        {"many-points-every-code.ttf",
         {},
         ": the glyph of U+0800 cannot be loaded: raster overflow, nor any other"},
        {"many-points-every-code.ttf",
         {"--threshold", "128"},
         ": no glyph remains: 63488 left out for being wider than the half cell"},
        // Cut to the half cell, the one glyph serves every code: a font of 65,536 records.
        {"many-points-every-code.ttf", {"--threshold", "128", "--clip"}, ""},
        // A charmap claiming every 32-bit code (found by the fuzzer): read to U+10FFFF, no
        // further, where walking four billion codes took a minute.
        {"every-32-bit-code.ttf",
         {},
         ": no glyph remains: 65305 left out for reaching outside the 16 x 16 cell, 1048576 "
         "beyond U+FFFF"},
    };
    for (const auto& c : cases) {
        const std::string font = Hostile + c.font;
        std::vector<std::string> convert = {"convert", font, out};
        convert.insert(convert.end(), c.options.begin(), c.options.end());
        const Outcome converted = withinAGigabyte(convert);
        if (c.refusal.empty()) {
            EXPECT_EQ(converted.status, 0) << c.font << ": " << converted.err;
            struct stat written {};
            EXPECT_EQ(::stat(out.c_str(), &written), 0);
            EXPECT_EQ(written.st_size, 65536 * 32);
            std::filesystem::remove(out);
            continue;
        }
        EXPECT_EQ(converted.status, 1) << c.font;
        EXPECT_EQ(lastLine(converted.err), "velmo-font: " + font + c.refusal) << c.font;
        EXPECT_TRUE(dir.names().empty()) << c.font;
    }
    const Outcome info = withinAGigabyte({"info", Hostile + "huge-glyph-16-units.ttf"});
    EXPECT_EQ(info.status, 0) << info.err;
    EXPECT_NE(info.out.find("\ncodes: 0\n"), std::string::npos) << info.out;
    EXPECT_NE(
        info.out.find("\nnote: no glyph remains: 65504 left out for reaching outside the 16 x "
                      "16 cell; the other commands refuse this font\n"),
        std::string::npos)
        << info.out;
    EXPECT_NE(info.err.find("65504 glyphs reach outside the 16 x 16 cell, left out, too large to "
                            "cut (over 64 pixels across or down): U+0020 U+0021"),
              std::string::npos)
        << info.err;
}

// Fitting costs what the distinct glyphs cost: 2,000 codes sharing a zigzag of 400 points, each
// drawn narrower and smaller, are fitted once for the half cell and once for the whole. Four
// squares at --size 64 cost more than the budget of fitting: the last is left out, and said.
TEST(HostileFonts, FittingCostsItsGlyphsNotItsCodesWithinABudget) {
    TempDir dir;
    const std::string out = dir.file("OUT.FOT");
    const std::string shared = Hostile + "wide-glyph-2000-codes.ttf";
    const Outcome converted = withinAGigabyte({"convert", shared, out});
    EXPECT_EQ(converted.status, 0) << converted.err;
    EXPECT_NE(converted.err.find(shared + ": 1997 glyphs rendered narrower"), std::string::npos)
        << converted.err;
    EXPECT_NE(converted.err.find(shared + ": 1997 glyphs rendered alone at a smaller size"),
              std::string::npos)
        << converted.err;

    const std::string squares = Hostile + "squares-past-the-budget.ttf";
    const Outcome past = withinAGigabyte({"convert", squares, out, "--size", "64"});
    EXPECT_EQ(past.status, 0) << past.err;
    EXPECT_NE(past.err.find("velmo-font: " + squares +
                            ": 1 glyph left out, past what fitting a font to the cells may "
                            "render (--no-fit leaves them as drawn): U+2503\n"),
              std::string::npos)
        << past.err;
}

// Whatever the reader, a font of which no glyph remains is refused by each command that would
// use its glyphs, with the reason, and nothing is written.
TEST(HostileFonts, AFontWithNoGlyphLeftIsRefusedByEveryCommandThatUsesIt) {
    TempDir dir;
    // Each glyph of this BDF stands 20 rows high: none fits the cell.
    writeBytes(dir.file("tall.bdf"), [] {
        std::string bdf =
            "STARTFONT 2.1\nFONT tall\nSIZE 20 75 75\nFONTBOUNDINGBOX 8 20 0 0\n"
            "STARTPROPERTIES 2\nFONT_ASCENT 20\nFONT_DESCENT 0\nENDPROPERTIES\n"
            "CHARS 2\n";
        for (const char* code : {"65", "66"}) {
            bdf += std::string("STARTCHAR c\nENCODING ") + code +
                   "\nSWIDTH 500 0\nDWIDTH 8 0\nBBX 8 20 0 0\nBITMAP\n";
            for (int row = 0; row < 20; ++row) bdf += "FF\n";
            bdf += "ENDCHAR\n";
        }
        bdf += "ENDFONT\n";
        return std::vector<unsigned char>(bdf.begin(), bdf.end());
    }());
    writeBytes(dir.file("BASE.FOT"), std::vector<unsigned char>(128 * 32, 0x11));
    const std::string tall = dir.file("tall.bdf");
    const std::string why = "velmo-font: " + tall +
                            ": no glyph remains: 2 left out for reaching "
                            "outside the 16 x 16 cell";
    const std::vector<std::vector<std::string>> commands = {
        {"convert", tall, dir.file("OUT.FOT")},
        {"merge", dir.file("BASE.FOT"), tall, dir.file("OUT.FOT")},
        {"merge", tall, dir.file("BASE.FOT"), dir.file("OUT.FOT")},
        {"render", tall, "AB", dir.file("out.png")},
        {"show", tall, "A"},
    };
    for (const auto& command : commands) {
        const Outcome run = velmoFont(command);
        EXPECT_EQ(run.status, 1) << command[0];
        EXPECT_EQ(lastLine(run.err), why) << command[0] << ": " << run.err;
        EXPECT_EQ(run.out, "") << command[0];
        EXPECT_EQ(dir.names().size(), 2u) << command[0];
    }
    const Outcome info = velmoFont({"info", tall});
    EXPECT_EQ(info.status, 0) << info.err;
    EXPECT_NE(info.out.find("\nglyphs: 2\ncodes: 0\n"), std::string::npos) << info.out;
}

// An HBF header naming one sparse file of 256 MiB by 1,024 names, each for the same glyphs:
// read once, as far as its glyphs go, within a gigabyte, where each name read whole would ask
// for 256 GiB.
TEST(HostileFonts, AnHbfFileOfManyNamesIsReadOnce) {
    TempDir dir;
    const std::string big = dir.file("big");
    spit(big, "");
    ASSERT_EQ(::truncate(big.c_str(), off_t(256) << 20), 0);
    std::string header =
        "HBF_START_FONT 1.1\nHBF_CODE_SCHEME Unicode\nHBF_BITMAP_BOUNDING_BOX 16 16 0 0\n";
    for (int name = 0; name < 1024; ++name) {
        std::filesystem::create_hard_link(big, dir.file("big" + std::to_string(name)));
        header += "HBF_CODE_RANGE 0x4E00-0x4EFF big" + std::to_string(name) + " 0\n";
    }
    spit(dir.file("many.hbf"), header + "HBF_END_FONT\n");
    const Outcome run = withinAGigabyte({"info", dir.file("many.hbf")});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("\nglyphs: 262144\n"), std::string::npos) << run.out;
}

// CPI files whose counts and chain of entries would repeat a page or list thousands of fonts:
// info answers in lines of a few hundred bytes at most, and --face takes only the pages the
// chain reached.
TEST(HostileFonts, CodePageFilesAnswerInShortLines) {
    const std::string costly = VELMO_SOURCE_DIR "/tests/fuzz/costly/cpi/";
    TempDir dir;
    // One page that says 65,535 fonts and holds their headers (8 x 1, no glyphs): the file's
    // header (its entries at 23), one entry (28 bytes, page 437, its fonts' info at 53), the info.
    const auto bytes = [](std::initializer_list<int> values) {
        std::string text;
        for (const int value : values) text += char(value);
        return text;
    };
    std::string many =
        "\xFF"
        "FONT   " +
        std::string(8, '\0') + bytes({1, 0, 1, 23, 0, 0, 0}) + bytes({1, 0}) +
        bytes({28, 0, 0, 0, 0, 0, 1, 0}) + "EGA     " + bytes({0xB5, 1}) + std::string(6, '\0') +
        bytes({53, 0, 0, 0}) + bytes({1, 0, 0xFF, 0xFF, 0, 0});
    for (int i = 0; i < 65535; ++i) many += bytes({1, 8, 0, 0, 0, 0});
    writeBytes(dir.file("many.cpi"), std::vector<unsigned char>(many.begin(), many.end()));
    const struct {
        std::string font;
        std::vector<std::string> options;
        int status;
        std::string says;  // in its output or its message
    } cases[] = {
        {costly + "self-pointing-entry.cpi",
         {},
         0,
         "\ncode pages: 437 (EGA); the header says 64, the chain of entries ends after 1\n"},
        {costly + "self-pointing-entry.cpi",
         {"--face", "63"},
         1,
         "no code page 63; the file holds 1 (0 to 0)"},
        {costly + "most-pages-and-fonts.cpi", {}, 0, " and 236 more; --face picks\n"},
        {costly + "most-pages-and-fonts.cpi",
         {"--size", "8"},
         1,
         " and 44 more (--size picks one)"},
        {dir.file("many.cpi"), {}, 1, "code page 437 says it holds 65535 fonts, more than the 64"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> info = {"info", c.font};
        info.insert(info.end(), c.options.begin(), c.options.end());
        const Outcome run = withinAGigabyte(info);
        EXPECT_EQ(run.status, c.status) << c.font << ": " << run.err;
        EXPECT_NE((run.out + run.err).find(c.says), std::string::npos) << run.out << run.err;
        for (const std::string& text : {run.out, run.err}) {
            std::size_t start = 0;
            for (std::size_t end; (end = text.find('\n', start)) != std::string::npos;
                 start = end + 1)
                EXPECT_LT(end - start, 400u) << c.font << ": " << text.substr(start, 100);
        }
    }
}
