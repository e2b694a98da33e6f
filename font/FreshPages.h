#pragma once

#include <cstddef>

namespace velmo::font {

// Memory of its own straight from the kernel: page-aligned, reading as zero without being
// touched, and in large pages where the kernel offers them, so that filling 64 MiB faults a
// few dozen times instead of sixteen thousand. Throws std::bad_alloc.
class FreshPages {
  public:
    // Touch::Now has the kernel map every page at once: memory about to be written from end to
    // end then takes no fault per page, which on a virtual machine costs microseconds each.
    enum class Touch { OnUse, Now };

    FreshPages() = default;
    explicit FreshPages(std::size_t bytes, Touch touch = Touch::OnUse);
    FreshPages(FreshPages&& other) noexcept;
    FreshPages& operator=(FreshPages&& other) noexcept;
    FreshPages(const FreshPages&) = delete;
    FreshPages& operator=(const FreshPages&) = delete;
    ~FreshPages();

    void* data() const { return data_; }
    std::size_t size() const { return size_; }

  private:
    void release();

    void* data_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace velmo::font
