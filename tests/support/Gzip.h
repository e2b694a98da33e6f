/*
 * Produces an in-memory gzip stream at level 9 with a single deflate call.
 */
#pragma once

// Gzip-compresses test data in memory, as gzip -9 would.

#include <zlib.h>

#include <stdexcept>
#include <string>

namespace velmo::testing {

inline std::string gzipOf(const std::string& plain) {
    z_stream z{};
    // 16 + MAX_WBITS asks zlib for a gzip header and trailer rather than a raw zlib stream.
    if (deflateInit2(&z, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
    // The buffer is deflateBound plus slack, so one Z_FINISH call can finish; otherwise the result
    // is not Z_STREAM_END and this throws.
    std::string out(deflateBound(&z, uLong(plain.size())) + 64, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.data()));
    z.avail_in = uInt(plain.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    const int result = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    if (result != Z_STREAM_END) throw std::runtime_error("deflate");
    return out;
}

}  // namespace velmo::testing
