#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace velmo::font {

// Writes a file without ever destroying the one it replaces: the data goes into a temporary
// file beside the target, named ".NAME.velmo-save-XXXXXX", which replaces the target in one
// rename only after every write, the flush and the close succeeded. Until that rename the target
// stays as it was; the flush of its folder after the rename can still fail, and then the new
// file is in place although commit throws. Each EInOutError it throws keeps the editor's code
// and text, and carries the system's words for it as its Cause where the system gave any.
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

    // Writes whole 32-byte records, all of them or throws: a refusal after part of a record was
    // stored is DiskFull, one on a record boundary the refusal's own code.
    void writeRecords(const void* data, std::size_t bytes);

    // Writes all the bytes of a file of any other kind or throws: a refusal carries the
    // system's own text for it.
    void write(const void* data, std::size_t bytes);

    // Flushes the file to disk (when asked), closes it, renames it over the target and then
    // flushes the target's folder, so that the rename is on the disk too; throws EInOutError.
    void commit(bool syncToDisk = true);

  private:
    // Writes until every byte is stored (true) or a write stores nothing; error is then the
    // errno of that write, or 0 when it stored nothing without failing.
    bool writeAll(const void* data, std::size_t bytes, int& error);
    void discard();

    std::string target_;
    std::string finalPath_;
    std::string temporaryPath_;
    int fd_ = -1;
    std::uint64_t stored_ = 0;  // bytes written to the temporary file
};

}  // namespace velmo::font
