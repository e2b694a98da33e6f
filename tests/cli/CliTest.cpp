#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CodeArgument.h"
#include "font/TestFiles.h"
#include "font/UnifontHex.h"

extern char** environ;

using namespace velmo::testing;

namespace {

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

std::string slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the built velmo-font as a user would, capturing its output and exit status; with a limit
// to the size of the files it writes, as "ulimit -f" sets one, and SIGXFSZ at its default, so
// that only the program itself can keep the limit from killing it.
Outcome velmoFont(const std::vector<std::string>& arguments, rlim_t fileSizeLimit = RLIM_INFINITY) {
    TempDir capture;
    const std::string outPath = capture.file("out"), errPath = capture.file("err");
    std::vector<std::string> all = {VELMO_FONT_PROGRAM};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    Outcome run;
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT, 0644);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT, 0644);
        if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(126);
        ::signal(SIGXFSZ, SIG_DFL);
        const rlimit fileSize{fileSizeLimit, fileSizeLimit};
        if (fileSizeLimit != RLIM_INFINITY && ::setrlimit(RLIMIT_FSIZE, &fileSize) != 0)
            ::_exit(126);
        ::execve(VELMO_FONT_PROGRAM, argv.data(), environ);
        ::_exit(127);
    }
    if (pid > 0) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    run.out = slurp(outPath);
    run.err = slurp(errPath);
    return run;
}

// A glyph of 'A' drawn in ASCII art, stored as record 65 of a 100-record font.
const std::vector<std::string> LetterA = {
    "................", "................", ".......##.......", "......#..#......",
    ".....#....#.....", ".....#....#.....", "....#......#....", "....#......#....",
    "....########....", "....#......#....", "...#........#...", "...#........#...",
    "...#........#...", "................", "................", "###############.",
};

std::vector<unsigned char> fontWithLetterA() {
    std::vector<unsigned char> bytes(100 * 32);
    for (int row = 0; row < 16; ++row)
        for (int column = 0; column < 16; ++column)
            if (LetterA[std::size_t(row)][std::size_t(column)] == '#')
                bytes[65 * 32 + std::size_t(2 * column + row / 8)] |=
                    static_cast<unsigned char>(1u << (row % 8));
    bytes[7 * 32] = 0x01;  // code 7: one pixel, top left
    return bytes;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    return text;
}

}  // namespace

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
        if (expected < 0) {
            EXPECT_FALSE(code) << text;
            EXPECT_FALSE(error.empty()) << text;
        } else {
            ASSERT_TRUE(code) << text << ": " << error;
            EXPECT_EQ(*code, expected) << text;
        }
    }
}

TEST(Cli, HelpForTheProgramAndEachCommand) {
    const Outcome help = velmoFont({"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* command : {"info", "copy", "show"}) {
        EXPECT_NE(help.out.find(command), std::string::npos) << command;
        const Outcome sub = velmoFont({command, "--help"});
        EXPECT_EQ(sub.status, 0) << command;
        EXPECT_EQ(sub.out.rfind(std::string("Usage: velmo-font ") + command, 0), 0u) << sub.out;
    }
    const Outcome none = velmoFont({});
    EXPECT_EQ(none.status, 2);
    EXPECT_NE(none.err.find("Usage"), std::string::npos);
    const Outcome unknown = velmoFont({"frobnicate"});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.err.find("unknown command 'frobnicate'"), std::string::npos);
    const Outcome missingArgument = velmoFont({"copy", "only-one"});
    EXPECT_EQ(missingArgument.status, 2);
    EXPECT_NE(missingArgument.err.find("copy takes 2 arguments"), std::string::npos);
}

TEST(Cli, InfoCountsWholeRecords) {
    TempDir dir;
    writeBytes(dir.file("FONT.FOT"), patternedFont(3, 5));
    const Outcome run = velmoFont({"info", dir.file("FONT.FOT")});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "file: " + dir.file("FONT.FOT") +
                           "\nrecords: 3\ntrailing bytes: 5 (ignored)\n"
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

TEST(Cli, CopyDropsTrailingBytesAndReportsFailures) {
    TempDir dir;
    const auto bytes = patternedFont(4, 9);
    writeBytes(dir.file("IN.FOT"), bytes);
    EXPECT_EQ(velmoFont({"copy", dir.file("IN.FOT"), dir.file("OUT.FOT")}).status, 0);
    EXPECT_EQ(readBytes(dir.file("OUT.FOT")),
              std::vector<unsigned char>(bytes.begin(), bytes.begin() + 128));

    const Outcome missingInput = velmoFont({"copy", dir.file("NONE.FOT"), dir.file("X.FOT")});
    EXPECT_EQ(missingInput.status, 1);
    EXPECT_NE(missingInput.err.find("NONE.FOT: File not found"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir.file("X.FOT")));

    const Outcome badOutput = velmoFont({"copy", dir.file("IN.FOT"), dir.file("no/dir/X.FOT")});
    EXPECT_EQ(badOutput.status, 1);
    EXPECT_NE(badOutput.err.find("no/dir/X.FOT: Invalid filename"), std::string::npos);
}

TEST(Cli, ShowDrawsTheGlyphForEveryNotationOfItsCode) {
    TempDir dir;
    writeBytes(dir.file("FONT.FOT"), fontWithLetterA());
    for (const char* code : {"A", "65", "0x41", "U+0041"}) {
        const Outcome run = velmoFont({"show", dir.file("FONT.FOT"), code});
        EXPECT_EQ(run.status, 0) << code << run.err;
        EXPECT_EQ(run.out, joined(LetterA)) << code;
    }
    std::vector<std::string> seven(16, std::string(16, '.'));
    seven[0][0] = '#';
    EXPECT_EQ(velmoFont({"show", dir.file("FONT.FOT"), "7"}).out, joined(seven))
        << "a digit is a number, not a character";

    const Outcome beyond = velmoFont({"show", dir.file("FONT.FOT"), "U+0064"});
    EXPECT_EQ(beyond.status, 1);
    EXPECT_NE(beyond.err.find("U+0064 is beyond the font, which has 100 records"),
              std::string::npos)
        << beyond.err;
    const Outcome wide = velmoFont({"show", dir.file("FONT.FOT"), "😀"});
    EXPECT_EQ(wide.status, 2);
    EXPECT_NE(wide.err.find("U+1F600"), std::string::npos) << wide.err;
    EXPECT_EQ(velmoFont({"show", dir.file("FONT.FOT"), "AB"}).status, 2);
}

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

    EXPECT_EQ(velmoFont({"convert", dir.file("U.FOT"), dir.file("U.psf")}).status, 0);
    EXPECT_EQ(velmoFont({"convert", dir.file("U.psf"), dir.file("BACK"), "--to", "tcc"}).status, 0);
    EXPECT_EQ(readBytes(dir.file("BACK")), records);
}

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

TEST(Cli, ConvertRefusesWhatItCannotReadAndWritesNothing) {
    TempDir dir;
    writeBytes(dir.file("FONT"), patternedFont(2));
    const Outcome unnamed = velmoFont({"convert", dir.file("FONT"), dir.file("OUT.hex")});
    EXPECT_EQ(unnamed.status, 1);
    EXPECT_NE(unnamed.err.find("unknown format; name it with --from"), std::string::npos);
    EXPECT_EQ(velmoFont({"convert", dir.file("FONT"), dir.file("OUT.hex"), "--from", "fot"}).status,
              0);

    writeBytes(dir.file("BAD.hex"), {'0', '0', '4', '1', ':', 'Z', '\n'});
    const Outcome bad = velmoFont({"convert", dir.file("BAD.hex"), dir.file("BAD.FOT")});
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("BAD.hex:1: glyph 0041 has 1 hex digits"), std::string::npos) << bad.err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("BAD.FOT")));

    EXPECT_EQ(velmoFont({"convert", dir.file("FONT"), dir.file("X.bin"), "--from", "fot"}).status,
              2);
    EXPECT_EQ(velmoFont({"convert", dir.file("FONT"), dir.file("X.FOT"), "--to", "bmp"}).status, 2);
    EXPECT_EQ(velmoFont({"convert", dir.file("FONT"), dir.file("X.FOT"), "--bogus"}).status, 2);
}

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

    const Outcome same = velmoFont({"diff", dir.file("BASE.FOT"), dir.file("BASE.FOT")});
    EXPECT_EQ(same.status, 0);
    EXPECT_TRUE(same.out.empty());
    const Outcome differ = velmoFont({"diff", dir.file("BASE.FOT"), dir.file("OUT.FOT")});
    EXPECT_EQ(differ.status, 1);
    EXPECT_EQ(differ.out, "U+0401\n");
    const Outcome shown = velmoFont({"diff", dir.file("BASE.FOT"), dir.file("OUT.FOT"), "--show"});
    EXPECT_NE(shown.out.find("................ | ################ | ^^^^^^^^^^^^^^^^\n"),
              std::string::npos);
    EXPECT_EQ(
        velmoFont({"merge", dir.file("BASE.FOT"), dir.file("OTHER.hex"), dir.file("X.FOT")}).status,
        2)
        << "no --range";

    const Outcome rendered = velmoFont({"render", dir.file("BASE.FOT"), "AA", dir.file("A.png"),
                                        "--advance", "16", "--scale", "2"});
    EXPECT_EQ(rendered.status, 0) << rendered.err;
    const auto png = readBytes(dir.file("A.png"));
    ASSERT_GT(png.size(), 24u);
    // The PNG header's width and height: 2 cells of 16, doubled.
    EXPECT_EQ(png[16 + 3], 64);
    EXPECT_EQ(png[20 + 3], 32);
    EXPECT_EQ(velmoFont({"render", dir.file("BASE.FOT"), "A", dir.file("B.png"), "--advance", "12"})
                  .status,
              2);
}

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
