#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace velmo::font {

// A font file opened for reading: only a regular file opens, and its size is taken at once, so
// that nothing depends on a file that turns out unusable.
class RecordFile {
  public:
    // Opens for reading only, without blocking on a FIFO or a device; throws EInOutError, with
    // FileAccessDenied for anything but a regular file.
    static RecordFile OpenForReading(const std::string& path);

    RecordFile(RecordFile&& other) noexcept;
    RecordFile& operator=(RecordFile&&) = delete;
    ~RecordFile();

    std::int64_t size() const { return size_; }

    struct ReadResult {
        std::size_t bytes = 0;  // bytes stored into the buffer, from its start
        int error = 0;          // errno of the read that failed, 0 at the end of the file
    };
    // Reads until the buffer is full, the file ends or a read fails.
    ReadResult read(void* buffer, std::size_t bytes);

    // Closes the file; false when the close failed. Safe to call twice.
    bool close();

  private:
    RecordFile(int fd, std::int64_t size) : fd_(fd), size_(size) {}

    int fd_ = -1;
    std::int64_t size_ = 0;
};

}  // namespace velmo::font
