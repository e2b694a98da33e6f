#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

namespace velmo::formats {

// The regular files of one folder, for the files a font names beside itself: each is opened by
// a plain name relative to the folder's descriptor, never through a symbolic link, never out of
// the folder, and never read unless it is a regular file (not a FIFO, a device or a subfolder),
// so that a name can reach no file the folder does not hold. POSIX, and Linux's openat2 where
// the kernel has it.
class FolderFiles {
  public:
    // How a name is resolved: by the kernel, which refuses any link and any step out of the
    // folder (openat2), or by openat refusing a link as the last step, for kernels without
    // openat2 (a plain name has no other step).
    enum class Resolve { Beneath, NoFollow };

    // A name that leads to no regular file of the folder: a link, a FIFO, a device, a folder.
    class Refused : public std::runtime_error {
      public:
        explicit Refused(std::string path)
            : std::runtime_error(path + ": not a regular file of its folder"),
              path_(std::move(path)) {}
        const std::string& path() const { return path_; }

      private:
        std::string path_;
    };

    // Which file a name is, and its size when it was looked at: two names of one file (hard
    // links) are the same file.
    struct File {
        dev_t device = 0;
        ino_t inode = 0;
        std::uint64_t size = 0;
        std::pair<dev_t, ino_t> identity() const { return {device, inode}; }
    };

    // Opens the folder ("" for the current one) once, for every name. Throws font::EInOutError.
    explicit FolderFiles(const std::string& folder, Resolve resolve = Resolve::Beneath);
    ~FolderFiles();
    FolderFiles(const FolderFiles&) = delete;
    FolderFiles& operator=(const FolderFiles&) = delete;

    // Throws Refused for a name that is no regular file of the folder, font::EInOutError for one
    // that cannot be opened (missing, denied).
    File look(const std::string& name) const;
    // Reads up to size bytes at offset, fewer where the file ends. Throws as look does.
    std::size_t read(const std::string& name, std::uint64_t offset, char* into,
                     std::size_t size) const;

    // The name as messages give it: joined to the folder's path as given.
    std::string pathOf(const std::string& name) const;

  private:
    // A descriptor of a regular file of the folder, and what fstat says of it.
    int open(const std::string& name, struct stat& info) const;

    std::string folder_;
    int fd_ = -1;
    mutable Resolve resolve_;
};

}  // namespace velmo::formats
