/*
 * Holds the C entry point of the loadable WOFF2 module. It sizes a buffer by the library's upper
 * bound, converts the font at the caller's Brotli quality while standard error is redirected to
 * /dev/null, and hands the result to the caller's put callback. An allocation failure is caught
 * and turned into a 0 return, so no C++ exception crosses the C interface.
 */
#include "formats/sfnt/woff2/Woff2Module.h"

#include <fcntl.h>
#include <unistd.h>
#include <woff2/encode.h>

#include <cstdint>
#include <new>
#include <string>

namespace {

// Debian's library tells standard error how much it compressed; that is no message of ours.
class QuietStandardError {
  public:
    QuietStandardError()
        : saved_(::dup(STDERR_FILENO)), nothing_(::open("/dev/null", O_WRONLY | O_CLOEXEC)) {
        // Standard error is redirected only when both the saved copy and /dev/null opened;
        // otherwise the library's output is left as it is.
        if (saved_ >= 0 && nothing_ >= 0) ::dup2(nothing_, STDERR_FILENO);
    }
    ~QuietStandardError() {
        // The original descriptor is put back before either one is closed, so standard error is
        // never left closed.
        if (saved_ >= 0 && nothing_ >= 0) ::dup2(saved_, STDERR_FILENO);
        if (nothing_ >= 0) ::close(nothing_);
        if (saved_ >= 0) ::close(saved_);
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

  private:
    int saved_;
    int nothing_;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) int velmo_compress_woff2(
    const unsigned char* truetype, size_t size, int quality, VelmoPutBytes put, void* to) {
    try {
        const auto* data = reinterpret_cast<const std::uint8_t*>(truetype);
        // length goes in as the buffer's capacity and comes back as the bytes actually written.
        std::size_t length = woff2::MaxWOFF2CompressedSize(data, size);
        std::string out(length, '\0');
        woff2::WOFF2Params params;
        params.brotli_quality = quality;
        bool done = false;
        {
            // The block ends the silence as soon as conversion returns, before put runs or
            // anything is returned.
            const QuietStandardError quiet;
            done = woff2::ConvertTTFToWOFF2(data, size, reinterpret_cast<std::uint8_t*>(out.data()),
                                            &length, params);
        }
        if (!done) return 0;
        // Only the first length bytes are handed to put, not the whole buffer sized by the upper
        // bound.
        put(to, reinterpret_cast<const unsigned char*>(out.data()), length);
        return 1;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}
