#include "field/WellQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

// Wells of a field take very different times; their rows must still come out in the order the
// wells were given, a well's failure must not lose the rows before it, and a run left early
// must stop instead of analysing the rest.

namespace velkaro {
namespace {

using namespace std::chrono_literals;

TEST(InOrderResultsCases, ResultsComeInTheOrderOfTheWellsWhateverEachTakes) {
    // The first wells are the slowest: the later ones are done first and must wait.
    InOrderResults<int> results(8, 3, [](std::size_t i) {
        std::this_thread::sleep_for((8 - i) * 3ms);
        return static_cast<int>(i * i);
    });
    for (std::size_t i = 0; i < 8; ++i) {
        const auto next = results.Next();
        ASSERT_TRUE(next.has_value());
        EXPECT_EQ(next->first, i);
        EXPECT_EQ(next->second, static_cast<int>(i * i));
    }
    EXPECT_FALSE(results.Next().has_value());
    EXPECT_FALSE(results.Next().has_value()) << "and stays at its end";
}

TEST(InOrderResultsCases, AFailureComesAfterTheResultsBeforeIt) {
    InOrderResults<int> results(6, 2, [](std::size_t i) {
        if (i == 3) {
            throw std::runtime_error("well 3 broke the run");
        }
        return static_cast<int>(i);
    });
    std::size_t seen = 0;
    try {
        while (results.Next()) {
            ++seen;
        }
        ADD_FAILURE() << "the failure was not raised";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "well 3 broke the run");
    }
    EXPECT_EQ(seen, 3u);
}

TEST(InOrderResultsCases, ArrivedSeesEveryResultInOrderBeforeItIsHandedOut) {
    std::vector<std::size_t> arrived;
    InOrderResults<int> results(
        5, 2, [](std::size_t i) { return static_cast<int>(i); },
        [&](std::size_t i, int& result) {
            arrived.push_back(i);
            result += 100;
        });
    std::vector<int> handed;
    while (const auto next = results.Next()) {
        handed.push_back(next->second);
    }
    EXPECT_EQ(arrived, (std::vector<std::size_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(handed, (std::vector<int>{100, 101, 102, 103, 104}));
}

TEST(InOrderResultsCases, ARunLeftEarlyStopsAfterTheWellsUnderWay) {
    std::atomic<int> started{0};
    {
        InOrderResults<int> results(1000, 2, [&](std::size_t i) {
            ++started;
            std::this_thread::sleep_for(1ms);
            return static_cast<int>(i);
        });
        ASSERT_TRUE(results.Next().has_value());
    }
    EXPECT_LT(started.load(), 1000) << "the rest of the field is not analysed";
}

} // namespace
} // namespace velkaro
