#include "FreshPages.h"

#include <sys/mman.h>

#include <new>
#include <utility>

namespace velmo::font {

FreshPages::FreshPages(std::size_t bytes) {
    if (bytes == 0) return;
    data_ = Map(bytes);
    size_ = bytes;
}

void* FreshPages::Map(std::size_t bytes) {
    void* pages =
        ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    ::madvise(pages, bytes, MADV_HUGEPAGE);
#endif
    return pages;
}

void FreshPages::Unmap(void* pages, std::size_t bytes) noexcept {
    ::munmap(pages, bytes);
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
    if (data_) Unmap(data_, size_);
    data_ = nullptr;
    size_ = 0;
}

}  // namespace velmo::font
