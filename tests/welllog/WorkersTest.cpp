#include "welllog/Workers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace velkaro {
namespace {

TEST(ShareCoresCases, AFieldNeverRunsMoreThreadsThanCores) {
    struct Case {
        std::size_t wells;
        unsigned cores;
        unsigned workers;
        unsigned threadsEach;
    };
    const Case cases[] = {
        {1, 2, 1, 0},    // one well: its reading and scan may take the whole machine
        {0, 2, 1, 0},    // nothing to do still takes one worker
        {2, 2, 2, 1},    // a core each
        {5, 2, 2, 1},    // more wells than cores
        {3, 8, 3, 2},    // 8 cores over 3 wells: 2 threads each, 6 in all
        {40, 64, 40, 1}, // 64 over 40: one each
        {4, 1, 1, 0},    // one core: one worker
        {4, 0, 1, 0},    // a machine that cannot tell counts as one core
    };
    for (const Case& c : cases) {
        const CoreShare share = ShareCores(c.wells, c.cores);
        EXPECT_EQ(share.Workers, c.workers) << c.wells << " wells, " << c.cores << " cores";
        EXPECT_EQ(share.ThreadsEach, c.threadsEach) << c.wells << " wells, " << c.cores << " cores";
        if (share.ThreadsEach > 0) {
            EXPECT_LE(share.Workers * share.ThreadsEach, std::max(1u, c.cores));
        }
    }
}

TEST(RunWorkersCases, EveryWorkerRunsAndTheFirstErrorReachesTheCaller) {
    std::vector<std::thread::id> ran(3);
    EXPECT_THROW(
        {
            try {
                RunWorkers(3, [&](unsigned worker) {
                    ran[worker] = std::this_thread::get_id();
                    if (worker > 0) {
                        throw std::runtime_error("worker " + std::to_string(worker));
                    }
                });
            } catch (const std::runtime_error& error) {
                EXPECT_STREQ(error.what(), "worker 1") << "the earliest worker's error";
                throw;
            }
        },
        std::runtime_error);
    EXPECT_EQ(ran[0], std::this_thread::get_id()) << "worker 0 is the caller";
    EXPECT_NE(ran[1], std::thread::id());
    EXPECT_NE(ran[2], std::thread::id());
    EXPECT_NE(ran[1], ran[0]);
}

} // namespace
} // namespace velkaro
