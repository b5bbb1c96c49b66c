#pragma once

#include <cstddef>

// Where a run's large buffers come from. A long log is written right after its buffer is
// allocated, and on the virtual machines this runs on, first touching fresh memory costs more
// than reading or scanning it: the kernel zeroes every page, and the host may have to back it
// again when it was given back a moment ago (huge pages given back were found to cost 5 to 8 ms
// per MB on their next touch, ordinary pages 0.4 ms). So a buffer given back is kept, already
// faulted in, and handed to the next request it fits: the reader's curves of one well become the
// next well's, the sorting buffers of one target the next target's, and one zone's logs the next
// zone's. A reused buffer holds whatever its last user wrote; a buffer asked for holds nothing
// that can be relied on.
namespace velkaro::bigbuffers {

// Buffers from this size up are kept and reused; smaller ones take the ordinary heap.
inline constexpr std::size_t kBigBytes = std::size_t{256} << 10;

// A buffer of at least `bytes` (from kBigBytes up), aligned to 64 bytes: a kept one that fits,
// the smallest such, or fresh memory. Throws std::bad_alloc when none can be had.
void* Take(std::size_t bytes);
// Gives back a buffer Take handed out. It is kept for the next request while the kept buffers
// come to at most kKeptBytes; beyond that, it goes back to the system.
void Give(void* buffer) noexcept;

// How much is kept at most: every buffer a run on a two-million-sample well gives back before it
// ends, while a window or a notebook that keeps running holds no more than this unused.
inline constexpr std::size_t kKeptBytes = std::size_t{256} << 20;

struct Figures {
    std::size_t KeptBytes = 0;   // of the buffers kept now
    std::size_t ReusedCount = 0; // requests served by a kept buffer so far
};
Figures Now();

} // namespace velkaro::bigbuffers
