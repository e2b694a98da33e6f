#pragma once

#include <cstddef>
#include <new>

namespace velmo::font {

// Memory of its own straight from the kernel: page-aligned, reading as zero without being
// touched, and in large pages where the kernel offers them, so that filling 64 MiB faults a
// few dozen times instead of sixteen thousand. Throws std::bad_alloc.
class FreshPages {
  public:
    FreshPages() = default;
    explicit FreshPages(std::size_t bytes);
    FreshPages(FreshPages&& other) noexcept;
    FreshPages& operator=(FreshPages&& other) noexcept;
    FreshPages(const FreshPages&) = delete;
    FreshPages& operator=(const FreshPages&) = delete;
    ~FreshPages();

    void* data() const { return data_; }

    // The same memory without an owner: Map throws std::bad_alloc, Unmap takes what Map gave.
    static void* Map(std::size_t bytes);
    static void Unmap(void* pages, std::size_t bytes) noexcept;

  private:
    void release();

    void* data_ = nullptr;
    std::size_t size_ = 0;
};

// For containers that may grow to a whole font's records: a block of a megabyte or more comes
// as fresh pages, where the kernel's large pages save a fault every 4 KiB (on a virtual machine
// these cost microseconds each, together more than filling the block); smaller ones from new.
template <class T>
class FreshPageAllocator {
  public:
    using value_type = T;
    static constexpr std::size_t LargeBlockBytes = std::size_t(1) << 20;
    static_assert(alignof(T) <= alignof(std::max_align_t));

    FreshPageAllocator() = default;
    template <class U>
    FreshPageAllocator(const FreshPageAllocator<U>&) noexcept {}

    T* allocate(std::size_t count) {
        if (count > std::size_t(-1) / sizeof(T)) throw std::bad_array_new_length();
        const std::size_t bytes = count * sizeof(T);
        return static_cast<T*>(bytes >= LargeBlockBytes ? FreshPages::Map(bytes)
                                                        : ::operator new(bytes));
    }
    void deallocate(T* block, std::size_t count) noexcept {
        const std::size_t bytes = count * sizeof(T);
        if (bytes >= LargeBlockBytes)
            FreshPages::Unmap(block, bytes);
        else
            ::operator delete(block);
    }

    friend bool operator==(const FreshPageAllocator&, const FreshPageAllocator&) { return true; }
};

}  // namespace velmo::font
