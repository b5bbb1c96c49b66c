#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>
#include <utility>
#include <vector>

#include <sys/mman.h>

namespace velkaro {

// Allocates large buffers of samples in 2 MB pieces that the kernel may back with huge pages.
// A long log is written once right after it is allocated, and first touching fresh memory in
// 4 KB pages costs more than reading or scanning it (about 0.3 s per 100 MB on a virtual machine
// seen here, against 0.01 s with huge pages). Buffers from 256 KB (32768 samples) up are
// rounded up to whole 2 MB pieces; smaller ones take the ordinary heap.
template <typename T> class BigBufferAllocator {
public:
    using value_type = T;

    BigBufferAllocator() = default;
    template <typename U> BigBufferAllocator(const BigBufferAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < kBigBytes) {
            return static_cast<T*>(::operator new(bytes));
        }
        const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
        void* memory = std::aligned_alloc(kHugePage, rounded);
        if (memory == nullptr) {
            throw std::bad_alloc();
        }
        madvise(memory, rounded, MADV_HUGEPAGE); // a hint: without it, ordinary pages serve
        return static_cast<T*>(memory);
    }

    void deallocate(T* p, std::size_t n) noexcept {
        if (n * sizeof(T) < kBigBytes) {
            ::operator delete(p);
        } else {
            std::free(p);
        }
    }

    // A sample vector grown with resize(n) holds what is written next, not zeros: a reader that
    // fills a million samples in place should not first write a million zeros. Give a value
    // (resize(n, 0.0), assign(n, 0.0)) where zeros are meant.
    template <typename U> void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
    template <typename U, typename... Args> void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }

    template <typename U> bool operator==(const BigBufferAllocator<U>&) const noexcept {
        return true;
    }

private:
    static constexpr std::size_t kHugePage = std::size_t{2} << 20;
    static constexpr std::size_t kBigBytes = std::size_t{256} << 10;
};

// The samples of one log curve.
using SampleVector = std::vector<double, BigBufferAllocator<double>>;

} // namespace velkaro
