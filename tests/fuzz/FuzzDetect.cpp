// Any file given without a format, as velmo-font reads it: recognised by its content and read
// through the file path, or refused with a message.

#include <sys/mman.h>
#include <unistd.h>

#include "FuzzCheck.h"
#include "formats/FontFormats.h"
#include "formats/Hbf.h"
#include "formats/RecordFiles.h"
#include "formats/io/GzipStream.h"

using namespace velmo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::bytesOf(data, size);
    const formats::Format format = formats::FormatOfContent(bytes);
    fuzz::check(format != &formats::RecordsFormat, "record files have no signature");
    (void)formats::FormatOfName(std::string(bytes));
    // A file of its own in memory, with no name to tell its format.
    static const int file = memfd_create("fuzz", 0);
    static const std::string path = "/proc/self/fd/" + std::to_string(file);
    fuzz::check(
        file >= 0 && ftruncate(file, 0) == 0 && pwrite(file, data, size, 0) == ssize_t(size),
        "the input is in its file");
    std::string message;
    const auto table = fuzz::attempt([&] { return formats::ReadFont(path, nullptr); }, &message);
    // Compressed input is inflated first: the gzip target holds that to its own checks.
    if (formats::LooksLikeGzip(bytes)) return 0;
    if (!format) {
        fuzz::check(!table, "an unknown format is refused");
        return 0;
    }
    std::string inMemoryMessage;
    const auto inMemory =
        fuzz::attempt([&] { return fuzz::readInMemory(bytes, format, path); }, &inMemoryMessage);
    fuzz::check(table.has_value() == inMemory.has_value(), "a file reads as its bytes do");
    // An HBF header's bitmap files lie in its folder, which bytes in memory have none of: the
    // two are refused alike, each for its own reason (the hbf target holds the folder's rule).
    if (format != &formats::HbfFormat)
        fuzz::check(message == inMemoryMessage, "a file is refused as its bytes are");
    if (table) fuzz::check(fuzz::sameGlyphs(*table, *inMemory), "the same glyphs");
    return 0;
}
