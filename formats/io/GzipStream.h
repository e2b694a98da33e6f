#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace velmo::formats {

// A gzip member starts with these two bytes, whatever the file is named.
bool LooksLikeGzip(std::string_view bytes);

// Inflates a gzip stream (RFC 1952; several members one after another read as one, as zcat
// reads them) through zlib, piece by piece, so that no more than a piece of either side is held.
class GzipStream {
  public:
    // Gives up to `most` compressed bytes into `into`; 0 at the end of the input.
    using Source = std::function<std::size_t(char* into, std::size_t most)>;

    explicit GzipStream(Source source);
    ~GzipStream();
    GzipStream(const GzipStream&) = delete;
    GzipStream& operator=(const GzipStream&) = delete;

    // Up to `most` decompressed bytes, fewer only at the end; 0 once everything was given. Throws
    // FormatError, naming the file, for damaged or truncated data.
    std::size_t read(char* into, std::size_t most);

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace velmo::formats
