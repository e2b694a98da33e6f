// Raw bitmap dumps: glyph after glyph of whole-byte rows, in code page 437, the cell told by the
// name, a .rom's length or --cell.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>

#include "formats/FontFormats.h"
#include "formats/RawDump.h"
#include "support/FormatFixtures.h"
#include "support/Refusal.h"
#include "support/TestFiles.h"

using namespace velmo::formats;
using namespace velmo::glyphs;
using namespace velmo::testing;

namespace {

// 256 glyphs of 8 x rows, glyph i's first row the byte i and its last 0xFF: every glyph tells
// its place.
std::string dump(int rows) {
    std::string bytes;
    for (int glyph = 0; glyph < 256; ++glyph) {
        bytes += char(glyph);
        bytes += std::string(std::size_t(rows - 2), '\0');
        bytes += '\xFF';
    }
    return bytes;
}

// Glyph i of a dump as it lands in the cell: its byte on row 0, a full row at the last.
velmo::font::SymbolRecord glyphOf(unsigned byte, int rows) {
    std::vector<std::string> art(std::size_t(rows), std::string(8, '.'));
    for (int column = 0; column < 8; ++column)
        if (byte >> (7 - column) & 1) art[0][std::size_t(column)] = '#';
    art[std::size_t(rows - 1)] = "########";
    return glyph(art);
}

}  // namespace

TEST(RawDump, TheCellComesFromTheNameTheLengthOrCell) {
    TempDir dir;
    const struct {
        std::string name;
        int rows;
        ReadOptions options;
    } cases[] = {
        {"EGA.F08", 8, {}},    {"ega.f14", 14, {}},      {"vga.f16", 16, {}},
        {"video.rom", 14, {}}, {"video.rom.gz", 16, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = dump(c.rows);
        spit(dir.file(c.name), bytes);
        if (c.name.ends_with(".gz")) {
            ASSERT_TRUE(run("gzip -c " + dir.file(c.name) + " > " + dir.file("x") + " && mv " +
                            dir.file("x") + " " + dir.file(c.name)));
        }
        const GlyphTable table = ReadFont(dir.file(c.name), nullptr);
        EXPECT_EQ(table.source.format, "raw");
        EXPECT_EQ(table.source.glyphHeight, c.rows);
        // CP437: 0x41 is A, 0x9A is Ü, 0xE1 ß, 0xB0 the light shade ░.
        for (const auto& [byte, code] : {std::pair{0x41u, 0x41u}, std::pair{0x9Au, 0xDCu},
                                         std::pair{0xE1u, 0xDFu}, std::pair{0xB0u, 0x2591u}}) {
            ASSERT_TRUE(table.isDefined(code)) << code;
            EXPECT_EQ(table.record(code), glyphOf(byte, c.rows)) << code;
        }
        EXPECT_EQ(table.widthOf(0x41), GlyphTable::Width::Half);
    }
    // A file of any name, with --from raw and --cell; a 16-wide cell takes two bytes a row.
    spit(dir.file("font.bin"), std::string(2 * 16 * 3, '\x80'));
    ReadOptions wide;
    wide.own.setSize("--cell", 16, 16);
    const GlyphTable table = ReadFont(dir.file("font.bin"), FormatNamed("raw"), wide);
    EXPECT_EQ(table.record(1), glyph(std::vector<std::string>(16, "#.......#.......")));
    EXPECT_EQ(table.widthOf(1), GlyphTable::Width::Full);
}

TEST(RawDump, RefusesWhatTellsNoCellOrIsNoWholeGlyphs) {
    TempDir dir;
    spit(dir.file("odd.rom"), std::string(1000, '\0'));
    spit(dir.file("cut.f16"), std::string(4095, '\0'));
    EXPECT_NE(refusal([&] { ReadFont(dir.file("odd.rom"), nullptr); }).find("give --cell WxH"),
              std::string::npos);
    EXPECT_NE(refusal([&] {
                  ReadFont(dir.file("cut.f16"), nullptr);
              }).find("4095 bytes are no whole glyphs of 8 x 16 (16 bytes each)"),
              std::string::npos);
    // 512 glyphs: the code page gives the first 256 a code, the rest are counted.
    const GlyphTable table = ReadRawDump(dump(16) + dump(16), 8, 16);
    EXPECT_EQ(table.report.countOf(ReadReport::Kind::Unmapped), 256u);
}

// The cell is decided before the dump is read: a name that tells none is refused while the pipe
// it names is still open, and a .rom's length comes from its file's size, or from a pipe once
// read to its end.
TEST(RawDump, TheCellIsDecidedBeforeTheDumpIsRead) {
    TempDir dir;
    ASSERT_EQ(::mkfifo(dir.file("dump.bin").c_str(), 0600), 0);
    std::atomic<bool> refused = false, closed = false;
    std::thread writer([&] {
        const int fd = ::open(dir.file("dump.bin").c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        // More than the first piece every reader takes before it decides anything.
        std::string bytes;
        for (int i = 0; i < 20; ++i) bytes += dump(16);
        // The reader may close the pipe before all is written: that write fails, no more.
        std::signal(SIGPIPE, SIG_IGN);
        EXPECT_GT(::write(fd, bytes.data(), bytes.size()), 0);
        // Held open until the reader has answered (or long past any wait), so that a reader
        // that waits for the end is seen waiting.
        for (int i = 0; i < 2000 && !refused; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        closed = true;
        ::close(fd);
    });
    EXPECT_NE(refusal([&] {
                  ReadFont(dir.file("dump.bin"), FormatNamed("raw"));
              }).find("give --cell WxH"),
              std::string::npos);
    EXPECT_FALSE(closed) << "the dump was read to its end before it was refused";
    refused = true;
    writer.join();

    // A sparse file of 256 MiB, refused by its size alone.
    spit(dir.file("big.rom"), "");
    std::filesystem::resize_file(dir.file("big.rom"), std::uintmax_t(256) << 20);
    EXPECT_NE(refusal([&] { ReadFont(dir.file("big.rom"), nullptr); }).find("give --cell WxH"),
              std::string::npos);

    ASSERT_EQ(::mkfifo(dir.file("video.rom").c_str(), 0600), 0);
    std::thread rom([&] {
        const int fd = ::open(dir.file("video.rom").c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        const std::string bytes = dump(14);
        EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
        ::close(fd);
    });
    const GlyphTable table = ReadFont(dir.file("video.rom"), nullptr);
    rom.join();
    EXPECT_EQ(table.source.glyphHeight, 14);
}
