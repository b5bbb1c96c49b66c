#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

#include "welllog/BigBuffers.h"

namespace velkaro {

// Allocates large buffers of samples from the run's kept buffers (BigBuffers.h), smaller ones
// from the ordinary heap.
template <typename T> class BigBufferAllocator {
public:
    using value_type = T;

    BigBufferAllocator() = default;
    template <typename U> BigBufferAllocator(const BigBufferAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if (n > SIZE_MAX / sizeof(T)) {
            throw std::bad_alloc();
        }
        const std::size_t bytes = n * sizeof(T);
        if (bytes < bigbuffers::kBigBytes) {
            return static_cast<T*>(::operator new(bytes));
        }
        return static_cast<T*>(bigbuffers::Take(bytes));
    }

    void deallocate(T* p, std::size_t n) noexcept {
        if (n * sizeof(T) < bigbuffers::kBigBytes) {
            ::operator delete(p);
        } else {
            bigbuffers::Give(p);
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
};

// The samples of one log curve.
using SampleVector = std::vector<double, BigBufferAllocator<double>>;

// A long buffer of anything else, from the same kept buffers.
template <typename T> using BigVector = std::vector<T, BigBufferAllocator<T>>;

} // namespace velkaro
