// Gzip input: inflating piece by piece gives the same bytes, or a refusal, whatever the size of
// the pieces on either side. (Which damage zlib finds first in a broken stream may depend on
// the pieces, so the refusal's words may differ; that it refuses may not.)

#include <algorithm>

#include "FuzzCheck.h"
#include "formats/io/GzipStream.h"

using namespace velmo;

namespace {

// What the stream gives, or the refusal's text, with pieces of the given sizes; stops at a
// megabyte, which is enough to show a difference.
std::string inflate(std::string_view compressed, std::size_t inPiece, std::size_t outPiece) {
    std::size_t at = 0;
    formats::GzipStream stream([&](char* into, std::size_t most) {
        const std::size_t n = std::min({most, inPiece, compressed.size() - at});
        std::copy_n(compressed.data() + at, n, into);
        at += n;
        return n;
    });
    std::string out, piece(outPiece, '\0');
    try {
        while (out.size() < (std::size_t(1) << 20)) {
            const std::size_t got = stream.read(piece.data(), piece.size());
            if (got == 0) break;
            out.append(piece, 0, got);
        }
    } catch (const velmo::glyphs::FormatError& error) {
        fuzz::check(std::string_view(error.what()).size() > 0, "a refusal says why");
        return "(refused)";
    }
    return out.substr(0, std::size_t(1) << 20);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::bytesOf(data, size);
    if (!formats::LooksLikeGzip(bytes)) return 0;
    const std::string whole = inflate(bytes, 1 << 16, 1 << 16);
    fuzz::check(inflate(bytes, 7, 3) == whole, "small pieces give the same");
    fuzz::check(inflate(bytes, 1, 4096) == whole, "one byte at a time gives the same");
    return 0;
}
