#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

namespace velmo::font {

// Writes a file without ever destroying the one it replaces: the data goes into a temporary
// file beside the target, which replaces the target in one rename only after every write, the
// flush and the close succeeded. Until commit succeeds the target stays as it was.
class SafeSaveFile {
  public:
    // Checks the target and creates the temporary file; throws EInOutError. The target must be
    // a regular file the user may write, or not exist; a symbolic link is followed, so the file
    // it points to is replaced and the link kept.
    explicit SafeSaveFile(const std::string& target);
    SafeSaveFile(const SafeSaveFile&) = delete;
    SafeSaveFile& operator=(const SafeSaveFile&) = delete;
    // Removes the temporary file unless commit succeeded.
    ~SafeSaveFile();

    // Writes all the bytes or throws: a write that stores fewer is DiskFull.
    void write(const void* data, std::size_t bytes);

    // Flushes to disk (when asked), closes, and renames over the target; throws EInOutError.
    void commit(bool syncToDisk = true);

    // The file that is replaced: the target with its symbolic links followed.
    const std::string& finalPath() const { return finalPath_; }

  private:
    void discard();

    std::string target_;
    std::string finalPath_;
    std::string temporaryPath_;
    int fd_ = -1;
};

}  // namespace velmo::font
