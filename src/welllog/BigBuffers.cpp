#include "welllog/BigBuffers.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <new>
#include <vector>

#include <sys/mman.h>

namespace velkaro::bigbuffers {

namespace {

// Each buffer is a mapping of its own, rounded up to whole 64 KB, whose first 64 bytes note its
// size: a buffer given back is known by its pointer alone, whatever size it was asked for.
constexpr std::size_t kHeader = 64;
constexpr std::size_t kGranule = std::size_t{64} << 10;

struct Header {
    std::size_t mapped;
};

struct Kept {
    char* mapping;
    std::size_t mapped;
};

struct Pool {
    std::mutex lock;
    std::vector<Kept> kept;
    Figures figures;
};

Pool& ThePool() {
    static Pool* pool = new Pool; // never destroyed: buffers may be given back at exit
    return *pool;
}

std::size_t MappedSizeFor(std::size_t bytes) {
    if (bytes > SIZE_MAX - kHeader - kGranule) {
        throw std::bad_alloc();
    }
    return (bytes + kHeader + kGranule - 1) / kGranule * kGranule;
}

void* BufferOf(char* mapping) {
    return mapping + kHeader;
}

char* MappingOf(void* buffer) {
    return static_cast<char*>(buffer) - kHeader;
}

} // namespace

void* Take(std::size_t bytes) {
    const std::size_t wanted = MappedSizeFor(bytes);
    Pool& pool = ThePool();
    {
        const std::lock_guard<std::mutex> guard(pool.lock);
        auto best = pool.kept.end();
        for (auto it = pool.kept.begin(); it != pool.kept.end(); ++it) {
            // A kept buffer more than twice the size asked for is left for a larger request.
            if (it->mapped >= wanted && it->mapped / 2 <= wanted &&
                (best == pool.kept.end() || it->mapped < best->mapped)) {
                best = it;
            }
        }
        if (best != pool.kept.end()) {
            char* mapping = best->mapping;
            pool.figures.KeptBytes -= best->mapped;
            pool.kept.erase(best);
            ++pool.figures.ReusedCount;
            return BufferOf(mapping);
        }
    }
    // Ordinary pages: huge pages fault in fewer steps, but where the host reclaims what a guest
    // gave back, each one costs far more than the 512 pages it stands for.
    void* mapping =
        mmap(nullptr, wanted, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED) {
        throw std::bad_alloc();
    }
    static_cast<Header*>(mapping)->mapped = wanted;
    return BufferOf(static_cast<char*>(mapping));
}

void Give(void* buffer) noexcept {
    if (buffer == nullptr) {
        return;
    }
    char* mapping = MappingOf(buffer);
    const std::size_t mapped = reinterpret_cast<Header*>(mapping)->mapped;
    Pool& pool = ThePool();
    {
        const std::lock_guard<std::mutex> guard(pool.lock);
        if (pool.figures.KeptBytes + mapped <= kKeptBytes) {
            try {
                pool.kept.push_back({mapping, mapped});
                pool.figures.KeptBytes += mapped;
                return;
            } catch (const std::bad_alloc&) {
                // no room to note it: it goes back to the system
            }
        }
    }
    munmap(mapping, mapped);
}

Figures Now() {
    Pool& pool = ThePool();
    const std::lock_guard<std::mutex> guard(pool.lock);
    return pool.figures;
}

} // namespace velkaro::bigbuffers
