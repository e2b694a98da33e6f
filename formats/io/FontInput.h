#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "font/FreshPages.h"

namespace velmo::formats {

class GzipStream;

// The bytes of a font being read: from a file, a pipe or standard input ("-"), inflated on the
// way when they are a gzip stream, and held in fresh pages that are touched only as far as they
// are filled. Readers take all of it at once, or (hex, the one format of several megabytes)
// piece by piece through the first 64 KiB, which stays in the processor's cache.
class FontInput {
  public:
    static constexpr std::size_t PieceBytes = std::size_t(64) << 10;
    // Far above any font (a full Unifont .hex is 3.7 MB), far below what would exhaust memory.
    static constexpr std::size_t MaxBytes = std::size_t(256) << 20;

    // Opens path, or standard input for "-", and reads the first piece. With gzipAllowed, input
    // that starts with the gzip signature is inflated. Throws font::EInOutError for what cannot
    // be opened or read, FormatError for damaged gzip data or more than MaxBytes.
    FontInput(const std::string& path, bool gzipAllowed);
    // Bytes already in memory, which must outlive the input, under the name messages give.
    FontInput(std::string_view bytes, std::string name);
    ~FontInput();
    FontInput(const FontInput&) = delete;
    FontInput& operator=(const FontInput&) = delete;

    // The name messages give: the path, or "standard input".
    const std::string& name() const { return name_; }
    static std::string NameOf(const std::string& path);
    bool compressed() const { return gzip_ != nullptr; }
    // True when opened on "-": the process's standard input, whatever it is redirected from.
    bool standardInput() const { return standardInput_; }
    // True when what was opened is a regular file (as fstat says, whatever its name): not a
    // pipe, a device or bytes in memory.
    bool regularFile() const { return regular_; }
    // The bytes the input holds, before they are read: a plain file's size or the bytes in
    // memory; nothing for a pipe or a gzip stream, whose length tells only once read.
    std::optional<std::size_t> knownSize() const { return knownSize_; }

    // The bytes read and not yet used: the first piece of the input, or (for piecewise readers)
    // what nextPiece left.
    std::string_view piece() const { return {start() + start_, filled_ - start_}; }
    // True once everything has been read.
    bool atEnd() const { return atEnd_; }

    // Reads the rest and gives all that is not yet used.
    std::string_view whole();

    // For piecewise readers: drops the first `used` bytes of piece(), moves the rest to the front
    // and reads behind it up to a piece.
    void nextPiece(std::size_t used);

  private:
    char* base() const { return static_cast<char*>(pages_.data()); }
    const char* start() const { return memory_.data() ? memory_.data() : base(); }
    std::size_t readFile(char* into, std::size_t most);
    std::size_t readRaw(char* into, std::size_t most);
    std::size_t readSome(char* into, std::size_t most);
    void readMore(std::size_t wanted);

    std::string name_;
    int fd_ = -1;
    bool ownsFd_ = false;
    bool regular_ = false;
    bool standardInput_ = false;
    std::string head_;  // raw bytes read to look for the gzip signature, given out first
    std::size_t headUsed_ = 0;
    std::unique_ptr<GzipStream> gzip_;
    font::FreshPages pages_;
    std::size_t capacity_ = 0;  // bytes of pages_ that may be filled
    std::size_t start_ = 0, filled_ = 0;
    bool atEnd_ = false;
    std::string_view memory_;  // the bytes, for an input held in memory
    std::optional<std::size_t> knownSize_;
};

}  // namespace velmo::formats
