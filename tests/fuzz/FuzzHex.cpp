// Unifont hex: reading in pieces of any size gives what reading at once gives, refusals
// included, and whatever reads is written back to the same glyphs.

#include <algorithm>

#include "FuzzCheck.h"
#include "formats/UnifontHex.h"

using namespace velmo;

namespace {

// The whole text at once.
velmo::glyphs::GlyphTable readAtOnce(std::string_view text) {
    formats::HexReader reader;
    reader.read(text, true);
    return std::move(reader.table());
}

// The way a file is read: pieces of a set size, each appended to what the last one left.
velmo::glyphs::GlyphTable readInPieces(std::string_view text, std::size_t piece) {
    formats::HexReader reader;
    std::string held;
    std::size_t at = 0;
    for (;;) {
        const std::size_t more = std::min(piece, text.size() - at);
        held.append(text.substr(at, more));
        at += more;
        const bool last = at == text.size();
        const std::size_t used = reader.read(held, last);
        if (last) return std::move(reader.table());
        fuzz::check(held.size() - used <= 74, "at most one valid line is held back");
        held.erase(0, used);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte sets the piece size; the rest is the file.
    const std::size_t piece = 1 + data[0] % 80;
    const std::string_view text = fuzz::bytesOf(data + 1, size - 1);
    std::string whole, pieces;
    const auto atOnce = fuzz::attempt([&] { return readAtOnce(text); }, &whole);
    const auto inPieces = fuzz::attempt([&] { return readInPieces(text, piece); }, &pieces);
    fuzz::check(atOnce.has_value() == inPieces.has_value(), "pieces accept what a whole accepts");
    fuzz::check(whole == pieces, "pieces refuse as a whole refuses");
    if (!atOnce) return 0;
    fuzz::check(fuzz::sameGlyphs(*atOnce, *inPieces), "pieces read the same glyphs");
    using Kind = glyphs::ReadReport::Kind;
    fuzz::check(atOnce->report.countOf(Kind::BeyondLastCode) ==
                    inPieces->report.countOf(Kind::BeyondLastCode),
                "pieces leave out the same glyphs");
    for (const bool narrow : {false, true}) {
        const auto back =
            fuzz::attempt([&] { return readAtOnce(formats::WriteHex(*atOnce, narrow)); });
        fuzz::check(back && fuzz::sameGlyphs(*atOnce, *back), "written hex reads back");
    }
    return 0;
}
