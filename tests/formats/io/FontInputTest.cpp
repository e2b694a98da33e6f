/*
 * Checks how a font's input is opened: gzip is told by its signature except for record files,
 * standard input can be named "-" or "/dev/stdin" and is read through a pipe, inflated or piped
 * data stops at a size limit, errors name the file and the reason, and a .psf name accepts either
 * PSF version. PipedInput swaps standard input for a pipe that a thread fills and puts it back on
 * destruction; readingStandardInput reads one font while such a pipe is in place.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <thread>

#include "font/InOutError.h"
#include "formats/FontFormats.h"
#include "formats/InMemory.h"
#include "formats/Psf2.h"
#include "formats/RecordFiles.h"
#include "formats/UnifontHex.h"
#include "formats/io/FontInput.h"
#include "support/Gzip.h"
#include "support/Refusal.h"
#include "support/TestFiles.h"

using namespace velmo::formats;
using namespace velmo::glyphs;
using namespace velmo::testing;

namespace {

const std::string HexText =
    "0041:0000183C4242427E4242000000000000\n"
    "0410:0000183C4242427E42424242000000000000000000000000000000000000FFFF\n";

void put(const std::string& path, const std::string& bytes) {
    writeBytes(path, {bytes.begin(), bytes.end()});
}

// Standard input taken from a pipe that a thread fills, for as long as the object lives.
class PipedInput {
  public:
    explicit PipedInput(std::string bytes) : bytes_(std::move(bytes)) {
        int ends[2];
        if (::pipe(ends) != 0) std::abort();
        // Kept so that the destructor can put the real standard input back.
        savedInput_ = ::dup(STDIN_FILENO);
        ::dup2(ends[0], STDIN_FILENO);
        ::close(ends[0]);
        // Writes until every byte is out or a write fails, then closes its end so that the reader
        // sees the input end. The lambda uses bytes_ through this, which stays valid because the
        // destructor joins the thread before members go.
        writer_ = std::thread([this, end = ends[1]] {
            for (std::size_t at = 0; at < bytes_.size();) {
                const ssize_t n = ::write(end, bytes_.data() + at, bytes_.size() - at);
                if (n <= 0) break;
                at += std::size_t(n);
            }
            ::close(end);
        });
    }
    ~PipedInput() {
        // Closing the reading end lets a writer blocked on a font that was refused early go.
        ::dup2(savedInput_, STDIN_FILENO);
        // The join comes after standard input is restored, which drops the pipe's last reading
        // end; joining first could wait forever on a writer blocked on a full pipe nobody reads.
        writer_.join();
        ::close(savedInput_);
    }

  private:
    std::string bytes_;
    int savedInput_ = -1;
    std::thread writer_;
};

// The pipe lasts only for this call: it is torn down after ReadFont returns or throws.
GlyphTable readingStandardInput(const std::string& bytes, const std::string& path,
                                Format format = nullptr) {
    PipedInput input(bytes);
    return ReadFont(path, format);
}

}  // namespace

TEST(FontInput, GzipIsKnownByItsSignatureWhateverTheName) {
    TempDir dir;
    const GlyphTable plain = ReadInMemory(HexText, &HexFormat, "t.hex");
    // The same gzipped text is read as compressed hex under names with or without ".gz" or ".hex".
    for (const std::string name : {"u.hex.gz", "u.hex", "u.gz", "no-extension"}) {
        put(dir.file(name), gzipOf(HexText));
        const GlyphTable table = ReadFont(dir.file(name), nullptr);
        EXPECT_EQ(table.records(), plain.records()) << name;
        EXPECT_EQ(table.defined(), plain.defined()) << name;
        EXPECT_TRUE(table.source.compressed);
        EXPECT_EQ(table.source.format, "hex");
    }
}

TEST(FontInput, ARecordFileIsTakenForGzipOnlyWhenItsNameEndsInGz) {
    TempDir dir;
    // A record whose first bytes happen to be the gzip signature.
    const std::string records = (gzipOf(HexText) + std::string(64, '\0')).substr(0, 64);
    put(dir.file("FONT.FOT"), records);
    put(dir.file("FONT"), records);
    put(dir.file("FONT.FOT.gz"), gzipOf(records));
    const auto recordsOf = [](const GlyphTable& table) {
        // Each record is 32 bytes, so two records give back all 64 bytes.
        return std::string(reinterpret_cast<const char*>(table.records().data()),
                           table.size() * 32);
    };
    EXPECT_EQ(recordsOf(ReadFont(dir.file("FONT.FOT"), nullptr)), records);
    EXPECT_EQ(recordsOf(ReadFont(dir.file("FONT"), &RecordsFormat)), records);
    EXPECT_EQ(recordsOf(ReadFont(dir.file("FONT.FOT.gz"), nullptr)), records);
}

TEST(FontInput, PipesAndStandardInputGiveWhatTheFileGives) {
    TempDir dir;
    put(dir.file("u.hex"), HexText);
    const GlyphTable file = ReadFont(dir.file("u.hex"), nullptr);
    for (const std::string& bytes : {HexText, gzipOf(HexText)}) {
        EXPECT_EQ(readingStandardInput(bytes, "-").records(), file.records());
        EXPECT_EQ(readingStandardInput(bytes, "/dev/stdin", &HexFormat).records(), file.records());
    }
    // Larger than a pipe's buffer and than a piece, so that reading goes on after the first.
    std::string many;
    // Each line is 4 + 1 + 32 + 1 = 38 bytes, so 5000 of them make 190000 bytes.
    for (unsigned code = 0; code < 5000; ++code) {
        char line[80];
        std::snprintf(line, sizeof line, "%04X:%032X\n", code, code * 2654435761u);
        many += line;
    }
    EXPECT_EQ(readingStandardInput(many, "-").records(),
              ReadInMemory(many, &HexFormat, "m.hex").records());
    // The refusal names standard input, not "-".
    EXPECT_EQ(refusal([&] { readingStandardInput("\x36\x04\x02", "-"); }),
              "standard input: truncated PSF1 header");
}

TEST(FontInput, InflatedOrPipedInputStopsAtTheLimit) {
    TempDir dir;
    // 300 MiB of zeros in about 300 KB.
    const std::string member = gzipOf(std::string(std::size_t(1) << 20, '\0'));
    std::string bomb;
    for (int i = 0; i < 300; ++i) bomb += member;
    put(dir.file("bomb.fot.gz"), bomb);
    EXPECT_EQ(refusal([&] { ReadFont(dir.file("bomb.fot.gz"), nullptr); }),
              dir.file("bomb.fot.gz") + ": more than 256 MiB once inflated, too large for a font");
    // /dev/zero never ends, so it is stopped by the uninflated limit.
    EXPECT_EQ(refusal([] { ReadFont("/dev/zero", &RecordsFormat); }),
              "/dev/zero: more than 256 MiB, too large for a font");
}

TEST(FontInput, ErrorsNameTheFileAndTheReason) {
    TempDir dir;
    put(dir.file("text.txt"), "hello\n");
    EXPECT_EQ(refusal([&] { ReadFont(dir.file("text.txt"), nullptr); }),
              dir.file("text.txt") + ": not a font of a format read here (" + FormatNameList() +
                  ", each also gzipped); name it with --from");
    const std::string compressed = gzipOf(HexText);
    // Dropping the last 10 bytes ends the stream inside the gzip data.
    put(dir.file("cut.hex.gz"), compressed.substr(0, compressed.size() - 10));
    EXPECT_EQ(refusal([&] { ReadFont(dir.file("cut.hex.gz"), nullptr); }),
              dir.file("cut.hex.gz") + ": truncated gzip data (the stream ends inside it)");
    EXPECT_THROW(ReadFont(dir.file("missing.hex"), nullptr), velmo::font::EInOutError);
    // A folder given as the font path fails as input, even with the format named.
    EXPECT_THROW(ReadFont(dir.path().string(), &HexFormat), velmo::font::EInOutError);
}

TEST(FontInput, APsfNameReadsWhicheverPsfTheFileIs) {
    TempDir dir;
    // A PSF1 header whose last byte gives 16 rows, then 256 glyphs of 16 zero bytes each.
    std::string psf1 = {0x36, 0x04, 0x00, 0x10};
    psf1 += std::string(256 * 16, '\0');
    put(dir.file("one.psf"), psf1);
    EXPECT_EQ(ReadFont(dir.file("one.psf"), nullptr).source.format, "psf1");
    // Naming the PSF2 format still reads a PSF1 file as PSF1.
    EXPECT_EQ(ReadFont(dir.file("one.psf"), &Psf2Format).source.format, "psf1");
    EXPECT_EQ(FormatOfName("out.psf"), &Psf2Format) << "the PSF that is written";
}
