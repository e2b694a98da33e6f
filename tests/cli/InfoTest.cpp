// velmo-font info.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CliFixtures.h"
#include "VelmoFont.h"
#include "support/TestFiles.h"

using namespace velmo::testing;

TEST(Cli, InfoCountsWholeRecords) {
    TempDir dir;
    writeBytes(dir.file("FONT.FOT"), patternedFont(3, 5));
    const Outcome run = velmoFont({"info", dir.file("FONT.FOT")});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "file: " + dir.file("FONT.FOT") +
                           "\nformat: fot, tcc (records)\nrecords: 3\nrecords with ink: 3\n"
                           "trailing bytes: 5 (ignored)\n"
                           "first code: U+0000\nlast code: U+0002\n");

    writeBytes(dir.file("EMPTY.TCC"), patternedFont(0, 31));
    const Outcome empty = velmoFont({"info", dir.file("EMPTY.TCC")});
    EXPECT_NE(empty.out.find("records: 0\n"), std::string::npos);
    EXPECT_NE(empty.out.find("first code: none\nlast code: none\n"), std::string::npos);

    const Outcome missing = velmoFont({"info", dir.file("NONE.FOT")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_TRUE(missing.out.empty());
    EXPECT_EQ(missing.err, "velmo-font: " + dir.file("NONE.FOT") + ": File not found\n");
}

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
    const std::string mapped = "velmo-font: " + gb +
                               ": 998 glyphs left out: GB 2312 (EUC-CN) gives their codes no "
                               "Unicode code\n";
    EXPECT_EQ(chinese.err.substr(0, mapped.size()), mapped);
    // The last line counts them beside the scripts, which lost nothing.
    const std::string last = chinese.err.substr(std::min(mapped.size(), chinese.err.size()));
    EXPECT_EQ(last.rfind("velmo-font: " + dir.file("GB.FOT") + ": ", 0), 0u) << last;
    EXPECT_NE(last.find("; left out: Han 0 of "), std::string::npos) << last;
    EXPECT_EQ(last.substr(last.size() - 32), " and 998 without a Unicode code\n") << last;
    const Outcome refused = velmoFont({"convert", lao, dir.file("LAO.FOT")});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err,
              "velmo-font: " + lao + ": character set MuleLao-1 cannot be mapped to Unicode\n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("LAO.FOT")));
}

// An HBF header takes its bitmap files only from the regular files of its own folder: a link to
// a file elsewhere, a FIFO (refused at once, never waited for) or a header piped in as
// /dev/stdin refuses the font whole, in info as in every reading.
TEST(Cli, InfoAndConvertRefuseAnHbfFontNamingAFileItMayNotRead) {
    TempDir dir, elsewhere;
    std::string glyph;
    for (int row = 0; row < 16; ++row) glyph += "\x81\x81";
    spit(elsewhere.file("private"), glyph);
    const std::string font = dir.file("song.hbf");
    spit(font,
         "HBF_START_FONT 1.1\nHBF_CODE_SCHEME GB2312-1980\nHBF_BITMAP_BOUNDING_BOX 16 16 0 0\n"
         "HBF_CODE_RANGE 0xB0A1-0xB0A1 bm 0\nHBF_END_FONT\n");
    const std::string bm = dir.file("bm");
    const std::string refused =
        "velmo-font: " + bm + ": a bitmap file must be a regular file in the header's folder\n";
    const auto refuses = [&](const std::string& what) {
        for (const std::vector<std::string>& command :
             {std::vector<std::string>{"info", font},
              std::vector<std::string>{"convert", font, dir.file("OUT.FOT")}}) {
            const Outcome run = velmoFontKilledAfter(60, command);
            EXPECT_EQ(run.status, 1) << what << ", " << command[0];
            EXPECT_EQ(run.err, refused) << what << ", " << command[0];
            EXPECT_EQ(run.out, "") << what << ", " << command[0];
            EXPECT_FALSE(std::filesystem::exists(dir.file("OUT.FOT"))) << what;
        }
    };
    std::filesystem::create_symlink(elsewhere.file("private"), bm);
    refuses("a link to a file elsewhere");
    std::filesystem::remove(bm);
    ASSERT_EQ(::mkfifo(bm.c_str(), 0600), 0);
    refuses("a FIFO");

    std::filesystem::remove(bm);
    spit(bm, glyph);
    EXPECT_EQ(velmoFont({"info", font}).status, 0);
    const Outcome piped = runProgram({"/bin/sh", "-c",
                                      "cat \"$1\" | exec timeout -s KILL 60 \"$0\" info /dev/stdin "
                                      "--from hbf",
                                      VELMO_FONT_PROGRAM, font});
    EXPECT_EQ(piped.status, 1);
    EXPECT_EQ(piped.err,
              "velmo-font: /dev/stdin: an HBF font not read from a regular file has no folder for "
              "its bitmap files\n");
    // Redirected from the header, /dev/stdin is the header's own file: its bitmap files are
    // those beside it, not in /dev; so are they for a link to the header from elsewhere.
    const Outcome redirected =
        runProgram({"/bin/sh", "-c", "exec \"$0\" info /dev/stdin --from hbf < \"$1\"",
                    VELMO_FONT_PROGRAM, font});
    EXPECT_EQ(redirected.status, 0) << redirected.err;
    std::filesystem::create_symlink(font, elsewhere.file("song.hbf"));
    EXPECT_EQ(velmoFont({"info", elsewhere.file("song.hbf")}).status, 0);
}

// --exclude in info as in every reading command: a record file counts the records with ink it
// keeps and those it leaves out; another format counts the codes that remain.
TEST(Cli, InfoCountsWhatExcludeLeavesOut) {
    TempDir dir;
    writeBytes(dir.file("FONT.FOT"), fontWithLetterA());  // ink at 7 and at A
    const std::string hex = "0041:" + std::string(30, '0') + "FF\n0042:" + std::string(30, '0') +
                            "FF\n0430:" + std::string(30, '0') + "FF\n";
    writeBytes(dir.file("font.hex"), std::vector<unsigned char>(hex.begin(), hex.end()));
    const struct {
        std::string font;
        std::vector<std::string> exclude;
        std::string line;  // of its output
    } cases[] = {
        {"FONT.FOT", {"--exclude", "A-Z"}, "\nrecords: 100\nrecords with ink: 1, 1 excluded\n"},
        {"FONT.FOT", {"--exclude", "0-0x7F"}, "\nrecords: 100\nrecords with ink: 0, 2 excluded\n"},
        {"FONT.FOT", {"--exclude", "U+0100-U+FFFF"}, "\nrecords with ink: 2, 0 excluded\n"},
        {"font.hex", {}, "\ncodes: 3 (U+0041 to U+0430)\n"},
        {"font.hex", {"--exclude", "A-Z"}, "\ncodes: 1 (U+0430 to U+0430)\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> info = {"info", dir.file(c.font)};
        info.insert(info.end(), c.exclude.begin(), c.exclude.end());
        const Outcome run = velmoFont(info);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.out.find(c.line), std::string::npos) << c.font << ":\n" << run.out;
    }
    // Without --exclude, a record file's info counts its records with ink all the same.
    EXPECT_NE(velmoFont({"info", dir.file("FONT.FOT")}).out.find("\nrecords with ink: 2\n"),
              std::string::npos);
}
