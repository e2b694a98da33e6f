#include "FreshPages.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>
#include <utility>

namespace velmo::font {

namespace {

constexpr std::uintptr_t LargePageBytes = std::uintptr_t(2) << 20;
// The smallest page there is; munmap of a part takes it whole.
constexpr std::uintptr_t SmallPageBytes = 4096;

}  // namespace

FreshPages::FreshPages(std::size_t bytes) {
    if (bytes == 0) return;
    data_ = Map(bytes);
    size_ = bytes;
}

void* FreshPages::Map(std::size_t bytes) {
    // The kernel backs with large pages only what lies on their boundaries: a block of one or
    // more is mapped with room to spare and the spare ends given back.
    const bool large = bytes >= LargePageBytes;
    const std::size_t mapped = large ? bytes + LargePageBytes : bytes;
    if (mapped < bytes) throw std::bad_alloc();
    void* pages =
        ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED) throw std::bad_alloc();
    if (large) {
        const auto start = reinterpret_cast<std::uintptr_t>(pages);
        const std::uintptr_t aligned = (start + LargePageBytes - 1) & ~(LargePageBytes - 1);
        const std::uintptr_t end = start + mapped;
        // The end of the block rounded up to a page, as munmap takes whole pages.
        const std::uintptr_t used = (aligned + bytes + SmallPageBytes - 1) & ~(SmallPageBytes - 1);
        if (aligned > start) ::munmap(pages, aligned - start);
        if (end > used) ::munmap(reinterpret_cast<void*>(used), end - used);
        pages = reinterpret_cast<void*>(aligned);
    }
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
