#include "formats/io/GzipStream.h"

#include <zlib.h>

#include <cstring>
#include <new>
#include <vector>

#include "glyphs/GlyphTable.h"

namespace velmo::formats {

namespace {

constexpr std::size_t InputPieceBytes = std::size_t(64) << 10;
constexpr int GzipOnly = 16 + MAX_WBITS;  // a gzip header and trailer around deflate data

}  // namespace

bool LooksLikeGzip(std::string_view bytes) {
    return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0x1F &&
           static_cast<unsigned char>(bytes[1]) == 0x8B;
}

struct GzipStream::State {
    Source source;
    z_stream zlib{};
    std::vector<char> input = std::vector<char>(InputPieceBytes);
    bool inputEnded = false;
    bool inMember = true;  // between a member's first byte and its trailer
    bool finished = false;

    explicit State(Source s) : source(std::move(s)) {
        if (inflateInit2(&zlib, GzipOnly) != Z_OK) throw std::bad_alloc();
    }
    ~State() { inflateEnd(&zlib); }

    [[noreturn]] void fail(const std::string& what) const { throw glyphs::FormatError(what); }

    // Moves what is left to the front and reads more behind it, until `wanted` bytes are held or
    // the input ends.
    void refill(std::size_t wanted) {
        std::memmove(input.data(), zlib.next_in, zlib.avail_in);
        zlib.next_in = reinterpret_cast<Bytef*>(input.data());
        while (!inputEnded && zlib.avail_in < wanted) {
            const std::size_t got =
                source(input.data() + zlib.avail_in, input.size() - zlib.avail_in);
            if (got == 0) inputEnded = true;
            zlib.avail_in += uInt(got);
        }
    }

    // After a member's trailer: another member, or the end. Bytes that do not start a member
    // (tape padding, say) end the stream, as gzip itself reads them.
    void startNextMember() {
        if (zlib.avail_in < 2) refill(2);
        const std::string_view next(reinterpret_cast<const char*>(zlib.next_in), zlib.avail_in);
        if (!LooksLikeGzip(next)) {
            finished = true;
            return;
        }
        inflateReset(&zlib);
        inMember = true;
    }
};

GzipStream::GzipStream(Source source) : state_(std::make_unique<State>(std::move(source))) {
    state_->zlib.next_in = reinterpret_cast<Bytef*>(state_->input.data());
}

GzipStream::~GzipStream() = default;

std::size_t GzipStream::read(char* into, std::size_t most) {
    State& s = *state_;
    s.zlib.next_out = reinterpret_cast<Bytef*>(into);
    s.zlib.avail_out = uInt(most);
    while (s.zlib.avail_out > 0 && !s.finished) {
        if (!s.inMember) {
            s.startNextMember();
            continue;
        }
        if (s.zlib.avail_in == 0) {
            s.refill(1);
            if (s.zlib.avail_in == 0) s.fail("truncated gzip data (the stream ends inside it)");
        }
        const int result = inflate(&s.zlib, Z_NO_FLUSH);
        if (result == Z_STREAM_END) {
            s.inMember = false;
        } else if (result == Z_DATA_ERROR) {
            s.fail(std::string("damaged gzip data (") + (s.zlib.msg ? s.zlib.msg : "bad data") +
                   ")");
        } else if (result == Z_MEM_ERROR) {
            throw std::bad_alloc();
        } else if (result != Z_OK && result != Z_BUF_ERROR) {
            s.fail("damaged gzip data");
        }
    }
    return most - s.zlib.avail_out;
}

}  // namespace velmo::formats
