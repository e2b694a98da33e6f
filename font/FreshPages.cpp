#include "FreshPages.h"

#include <sys/mman.h>

#include <new>
#include <utility>

namespace velmo::font {

FreshPages::FreshPages(std::size_t bytes, Touch touch) {
    if (bytes == 0) return;
    const int populate = touch == Touch::Now ? MAP_POPULATE : 0;
    void* pages = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | populate, -1, 0);
    if (pages == MAP_FAILED) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    ::madvise(pages, bytes, MADV_HUGEPAGE);
#endif
    data_ = pages;
    size_ = bytes;
}

FreshPages::FreshPages(FreshPages&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

FreshPages& FreshPages::operator=(FreshPages&& other) noexcept {
    if (this != &other) {
        release();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

FreshPages::~FreshPages() {
    release();
}

void FreshPages::release() {
    if (data_) ::munmap(data_, size_);
    data_ = nullptr;
    size_ = 0;
}

}  // namespace velmo::font
