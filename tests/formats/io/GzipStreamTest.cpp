/*
 * Checks GzipStream by inflating data made by gzipOf through a source callback that hands out
 * bytes in chosen piece sizes. The plain text must come back whole however the input and output
 * are cut. Concatenated members must be read in order, and zero padding after a member must end
 * the output. Truncated or damaged input must raise FormatError with a specific message.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "formats/io/GzipStream.h"
#include "glyphs/GlyphTable.h"
#include "support/Gzip.h"

using namespace velmo::formats;
using namespace velmo::glyphs;
using velmo::testing::gzipOf;

namespace {

// Inflates all of `compressed`, the source giving at most `inPiece` bytes a call and each read
// asking for `outPiece`.
std::string inflateAll(const std::string& compressed, std::size_t inPiece, std::size_t outPiece) {
    // Shared with the source lambda; once it reaches the end, the source gives 0 bytes.
    std::size_t at = 0;
    GzipStream stream([&](char* into, std::size_t most) {
        // The smallest of the three wins: for example, asked for 65536 with inPiece 3 and 10 bytes
        // left, it gives 3.
        const std::size_t n = std::min({most, inPiece, compressed.size() - at});
        std::copy_n(compressed.data() + at, n, into);
        at += n;
        return n;
    });
    std::string out, piece(outPiece, '\0');
    // The loop ends on a read of 0; only the first `got` bytes of the buffer are new.
    while (const std::size_t got = stream.read(piece.data(), piece.size()))
        out.append(piece, 0, got);
    return out;
}

// Gives the message of the FormatError thrown, or "(accepted)" if everything inflates; other
// exception types pass through.
std::string refusal(const std::string& compressed) {
    try {
        inflateAll(compressed, 1 << 16, 1 << 16);
    } catch (const FormatError& error) {
        return error.what();
    }
    return "(accepted)";
}

std::string noise(std::size_t size) {
    // The fixed seed makes the same text on every run, drawn from 18 characters.
    std::mt19937 random(7);
    std::string text(size, '\0');
    for (char& c : text) c = char("0123456789ABCDEF:\n"[random() % 18]);
    return text;
}

}  // namespace

TEST(GzipStream, GivesThePlainBytesWhateverThePieces) {
    // Pieces of one byte on either side stand for a pipe that trickles and a reader that sips.
    for (const auto& [size, in, out] :
         {std::tuple<std::size_t, std::size_t, std::size_t>{300000, 1 << 16, 1 << 16},
          {300000, 1, 7},
          {300000, 3, 1 << 16},
          {5000, 100000, 1}}) {
        const std::string plain = noise(size);
        const std::string compressed = gzipOf(plain);
        ASSERT_TRUE(LooksLikeGzip(compressed));
        EXPECT_EQ(inflateAll(compressed, in, out), plain) << in << " in, " << out << " out";
    }
}

TEST(GzipStream, ReadsMembersOneAfterAnotherAndStopsAtPadding) {
    const std::string first = noise(1000), second = "second member\n";
    const std::string joined = gzipOf(first) + gzipOf(second);
    EXPECT_EQ(inflateAll(joined, 1 << 16, 1 << 16), first + second);
    // With pieces of 2 and 5, the member boundary falls inside a piece.
    EXPECT_EQ(inflateAll(joined, 2, 5), first + second) << "a member boundary split by a piece";
    EXPECT_EQ(inflateAll(gzipOf(first) + std::string(512, '\0'), 1 << 16, 1 << 16), first);
    EXPECT_EQ(inflateAll(gzipOf(""), 1 << 16, 1 << 16), "");
}

TEST(GzipStream, TruncatedOrDamagedDataIsRefusedWithTheReason) {
    const std::string compressed = gzipOf(noise(20000));
    EXPECT_EQ(refusal(compressed.substr(0, compressed.size() / 2)),
              "truncated gzip data (the stream ends inside it)");
    EXPECT_EQ(refusal(compressed.substr(0, compressed.size() - 4)),
              "truncated gzip data (the stream ends inside it)")
        << "the trailer's length is missing";
    std::string damaged = compressed;
    damaged[damaged.size() - 6] = char(damaged[damaged.size() - 6] ^ 0x55);  // the CRC
    EXPECT_EQ(refusal(damaged), "damaged gzip data (incorrect data check)");
    // Gzip's two magic bytes followed by a method byte other than deflate's 8.
    EXPECT_EQ(refusal(std::string("\x1f\x8b\x09", 3) + std::string(20, 'x')),
              "damaged gzip data (unknown compression method)");
}
