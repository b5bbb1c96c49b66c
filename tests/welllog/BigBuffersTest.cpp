#include "welllog/BigBuffers.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace velkaro {
namespace {

constexpr std::size_t kMegabyte = std::size_t{1} << 20;

// A buffer given back goes to the next request it fits, not to one less than half its size, and
// no more than the kept bytes' bound stays kept however many are given back.
TEST(BigBuffersCases, KeptForTheNextRequestThatFitsAndBounded) {
    void* first = bigbuffers::Take(37 * kMegabyte);
    bigbuffers::Give(first);
    const bigbuffers::Figures kept = bigbuffers::Now();
    EXPECT_GE(kept.KeptBytes, 37 * kMegabyte);

    void* small = bigbuffers::Take(12 * kMegabyte); // less than half: a buffer of its own
    EXPECT_NE(small, first);
    void* again = bigbuffers::Take(36 * kMegabyte); // fits the one given back
    EXPECT_EQ(again, first);
    EXPECT_EQ(bigbuffers::Now().ReusedCount, kept.ReusedCount + 1);
    bigbuffers::Give(small);
    bigbuffers::Give(again);

    // Forty buffers of 16 MB, untouched (they cost no memory), given back at once.
    std::vector<void*> many;
    for (int i = 0; i < 40; ++i) {
        many.push_back(bigbuffers::Take(16 * kMegabyte));
    }
    for (void* buffer : many) {
        bigbuffers::Give(buffer);
    }
    EXPECT_LE(bigbuffers::Now().KeptBytes, bigbuffers::kKeptBytes);
    EXPECT_GT(bigbuffers::Now().KeptBytes, bigbuffers::kKeptBytes - 17 * kMegabyte);
}

} // namespace
} // namespace velkaro
