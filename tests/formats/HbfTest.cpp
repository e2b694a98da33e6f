// HBF: a header written here, its bitmap files beside it; codes in GB 2312 through iconv.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "formats/FontFormats.h"
#include "formats/Hbf.h"
#include "formats/InMemory.h"
#include "formats/io/FontInput.h"
#include "support/Refusal.h"
#include "support/TestFiles.h"

using namespace velmo::formats;
using namespace velmo::glyphs;
using namespace velmo::testing;

namespace {

// A 16 x 16 GB 2312 font: 啊 and 阿 (0xB0A1, 0xB0A2) from one file, 一 (0xD2BB) from another
// at an offset; the second bytes run 0xA1 to 0xFE, so 0xB0FF to 0xB1A0 take no glyph.
std::string header(const std::string& second = "one.16") {
    return "HBF_START_FONT 1.1\n"
           "HBF_CODE_SCHEME GB2312-1980\n"
           "FONT -test-song-medium-r-normal--16-160-72-72-c-160-gb2312.1980-0\n"
           "HBF_BITMAP_BOUNDING_BOX 16 16 0 -2\n"
           "FONTBOUNDINGBOX 16 16 0 -2\n"
           "HBF_START_BYTE_2_RANGES 1\n"
           "HBF_BYTE_2_RANGE 0xA1-0xFE\n"
           "HBF_END_BYTE_2_RANGES\n"
           "HBF_START_CODE_RANGES 2\n"
           "HBF_CODE_RANGE 0xB0A1-0xB0A2 level1.16 0\n"
           "HBF_CODE_RANGE 0xD2BB-0xD2BB " +
           second +
           " 64\n"
           "HBF_END_CODE_RANGES\n"
           "HBF_END_FONT\n";
}

// A header of the Unicode scheme whose glyph boxes are 64 x 64 (512 bytes each), each range of
// codes from a file at an offset.
std::string largeHeader(
    const std::vector<std::tuple<std::string, std::string, std::size_t>>& ranges) {
    std::string text =
        "HBF_START_FONT 1.1\nHBF_CODE_SCHEME Unicode\nHBF_BITMAP_BOUNDING_BOX 64 64 0 0\n";
    for (const auto& [codes, file, offset] : ranges)
        text += "HBF_CODE_RANGE " + codes + " " + file + " " + std::to_string(offset) + "\n";
    return text + "HBF_END_FONT\n";
}

// Glyph k: every row the bytes k + 1, k + 1.
std::string glyphBytes(unsigned k) {
    std::string rows;
    for (int row = 0; row < 16; ++row) rows += std::string(2, char(k + 1));
    return rows;
}

velmo::font::SymbolRecord cellOf(unsigned k) {
    velmo::font::SymbolRecord record;
    for (int row = 0; row < 16; ++row)
        for (int column = 0; column < 16; ++column)
            if ((k + 1) >> (7 - column % 8) & 1) record.setPixel(column, row);
    return record;
}

}  // namespace

TEST(Hbf, ReadsItsCodeRangesFromTheBitmapFilesBesideIt) {
    TempDir dir;
    spit(dir.file("song.hbf"), header());
    spit(dir.file("level1.16"), glyphBytes(0) + glyphBytes(1));
    spit(dir.file("one.16"), std::string(64, '\0') + glyphBytes(2));
    const GlyphTable table = ReadFont(dir.file("song.hbf"), nullptr);
    EXPECT_EQ(table.source.format, "hbf");
    for (const auto& [code, k] :
         {std::pair{0x554Au, 0u}, std::pair{0x963Fu, 1u}, std::pair{0x4E00u, 2u}}) {  // 啊 阿 一
        ASSERT_TRUE(table.isDefined(code)) << code;
        EXPECT_EQ(table.record(code), cellOf(k)) << code;
    }
    EXPECT_EQ(table.source.glyphCount, 3u);
    EXPECT_EQ(table.widthOf(0x4E00), GlyphTable::Width::Full);
}

// A header reaches no file outside its own folder; a file cut short or missing is said by name.
TEST(Hbf, RefusesPathsAndBitmapFilesCutShort) {
    TempDir dir;
    spit(dir.file("level1.16"), glyphBytes(0) + glyphBytes(1));
    spit(dir.file("one.16"), std::string(64, '\0'));
    const std::map<std::string, std::string> cases = {
        {"../one.16", "the bitmap file '../one.16' is a path"},
        {"/etc/passwd", "the bitmap file '/etc/passwd' is a path"},
        {"one.16", "the bitmap file one.16 ends before the glyph of 0xD2BB"},
        {"none.16", "its bitmap file none.16: "},
    };
    for (const auto& [file, message] : cases) {
        spit(dir.file("song.hbf"), header(file));
        const std::string refused = refusal([&] { ReadFont(dir.file("song.hbf"), nullptr); });
        EXPECT_NE(refused.find(message), std::string::npos) << refused;
    }
    std::string noScheme = header();
    noScheme.replace(noScheme.find("GB2312-1980"), 11, "CNS11643-1");
    spit(dir.file("cns.hbf"), noScheme);
    EXPECT_NE(refusal([&] {
                  ReadFont(dir.file("cns.hbf"), nullptr);
              }).find("code scheme 'CNS11643-1' has no character set here; give --charset"),
              std::string::npos);
}

// A bitmap file is a regular file of the header's own folder, reached through no link: a name
// that is anything else refuses the font whole, naming that file, and reads nothing of it.
TEST(Hbf, RefusesABitmapFileThatIsNoRegularFileOfTheHeadersFolder) {
    TempDir elsewhere;
    const std::string secret = elsewhere.file("secret");
    spit(secret, std::string(64, '\0') + glyphBytes(7));
    const auto makeSocket = [](const std::string& path) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
    };
    const std::map<std::string, std::function<void(const std::string&)>> cases = {
        {"a link to a file elsewhere",
         [&](const std::string& bm) { std::filesystem::create_symlink(secret, bm); }},
        {"a link to a file beside it",
         [&](const std::string& bm) { std::filesystem::create_symlink("level1.16", bm); }},
        {"a FIFO", [](const std::string& bm) { ASSERT_EQ(::mkfifo(bm.c_str(), 0600), 0); }},
        {"a subfolder", [](const std::string& bm) { std::filesystem::create_directory(bm); }},
        {"a socket", makeSocket},
    };
    for (const auto& [what, make] : cases) {
        TempDir dir;
        spit(dir.file("song.hbf"), header("bm"));
        spit(dir.file("level1.16"), glyphBytes(0) + glyphBytes(1));
        make(dir.file("bm"));
        // The secret's last access set long before its change, so that a reading shows where
        // the file system keeps access times (relatime does).
        const timespec times[2] = {{0, 0}, {0, UTIME_OMIT}};
        ASSERT_EQ(::utimensat(AT_FDCWD, secret.c_str(), times, 0), 0);
        // Should a FIFO ever be waited for, the test ends rather than hangs.
        ::alarm(60);
        EXPECT_EQ(refusal([&] { ReadFont(dir.file("song.hbf"), nullptr); }),
                  dir.file("bm") + ": a bitmap file must be a regular file in the header's folder")
            << what;
        ::alarm(0);
        struct stat info {};
        ASSERT_EQ(::stat(secret.c_str(), &info), 0);
        EXPECT_EQ(info.st_atim.tv_sec, 0) << what << ": the file elsewhere was read";
    }
}

// A header read from anything but a regular file lies in no folder, so it may name no bitmap
// file; standard input is said as before.
TEST(Hbf, AHeaderThatIsNoRegularFileHasNoFolder) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const std::string text = header();
    ASSERT_EQ(::write(ends[1], text.data(), text.size()), ssize_t(text.size()));
    ::close(ends[1]);
    const std::string piped = "/proc/self/fd/" + std::to_string(ends[0]);
    EXPECT_EQ(refusal([&] { ReadFont(piped, &HbfFormat); }),
              piped +
                  ": an HBF font not read from a regular file has no folder for its bitmap "
                  "files");
    ::close(ends[0]);
    EXPECT_EQ(refusal([&] { ReadInMemory(text, &HbfFormat, "song.hbf"); }),
              "song.hbf: an HBF font not read from a regular file has no folder for its bitmap "
              "files");
    // A damaged header says what is wrong with it, wherever it was read from.
    EXPECT_EQ(refusal([&] { ReadInMemory("HBF_START_FONT 1.1\n", &HbfFormat, "song.hbf"); }),
              "song.hbf:1: no HBF_END_FONT");
}

// Only the bytes the ranges need are read, once however many names and ranges share them, and
// all that is read counts against the one input limit with the header. Each case's ranges ask
// for 4 MiB a time (8,192 glyphs of 512 bytes) of one sparse file of 256 MiB.
TEST(Hbf, ReadsOnlyWhatItsRangesNeedOnceWithinTheInputLimit) {
    constexpr std::size_t Quarter = std::size_t(4) << 20, Limit = FontInput::MaxBytes;
    TempDir dir;
    const std::string big = dir.file("big.16");
    spit(big, "");
    ASSERT_EQ(::truncate(big.c_str(), off_t(Limit)), 0);
    std::vector<std::tuple<std::string, std::string, std::size_t>> sameBytes, otherBytes;
    // 65 names of the file, each asking for the same 4 MiB: 260 MiB were each read apart.
    for (int name = 0; name < 65; ++name) {
        const std::string link = "big" + std::to_string(name);
        std::filesystem::create_hard_link(big, dir.file(link));
        sameBytes.emplace_back("0x4E00-0x6DFF", link, 0);
    }
    // Ranges that overlap, and one past the end, need what they reach once.
    sameBytes.emplace_back("0x4E00-0x6DFF", "big.16", Quarter / 2);
    sameBytes.emplace_back("0x4E00-0x4E00", "big.16", Limit + 1);
    // 64 ranges of different bytes, under two names: the whole file, past the limit with the
    // header.
    for (std::size_t range = 0; range < 64; ++range)
        otherBytes.emplace_back("0x4E00-0x6DFF", range % 2 ? "big.16" : "big0", range * Quarter);
    const struct {
        const char* what;
        std::vector<std::tuple<std::string, std::string, std::size_t>> ranges;
        std::string refusal;
    } cases[] = {
        {"the same bytes under many names", sameBytes,
         ":70: the bitmap file big.16 ends before the glyph of 0x4E00"},
        {"the same bytes without the range past the end",
         {sameBytes.begin(), sameBytes.end() - 1},
         "(accepted)"},
        {"different bytes", otherBytes,
         ": more than 256 MiB with its bitmap files, too large for a font"},
    };
    for (const auto& c : cases) {
        spit(dir.file("large.hbf"), largeHeader(c.ranges));
        const std::string refused = refusal([&] { ReadFont(dir.file("large.hbf"), nullptr); });
        EXPECT_EQ(refused,
                  c.refusal == "(accepted)" ? c.refusal : dir.file("large.hbf") + c.refusal)
            << c.what;
    }
}
