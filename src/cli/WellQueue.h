#pragma once

#include "welllog/Workers.h"

#include <atomic>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace velkaro {

// Runs work(i) for every i below `count` on `workers` threads, each thread taking the next
// index as it becomes free, and hands each result to done(i, result) in the order of the
// indices, as soon as all earlier ones are done: wells of a field take very different times,
// and the report must still list them in the order they were given. done() runs on the worker
// threads, one call at a time. work() must report its failures in its result; an exception that
// escapes it stops the run and is raised here once every thread has finished.
template <typename Result>
void RunInOrder(std::size_t count, unsigned workers, const std::function<Result(std::size_t)>& work,
                const std::function<void(std::size_t, Result&&)>& done) {
    std::atomic<std::size_t> next{0};
    std::mutex lock;
    std::vector<std::optional<Result>> waiting(count);
    std::size_t nextDone = 0;
    std::exception_ptr failure;
    const auto worker = [&] {
        for (std::size_t i = next++; i < count; i = next++) {
            try {
                Result result = work(i);
                const std::lock_guard<std::mutex> hold(lock);
                waiting[i] = std::move(result);
                for (; nextDone < count && waiting[nextDone]; ++nextDone) {
                    done(nextDone, std::move(*waiting[nextDone]));
                    waiting[nextDone].reset();
                }
            } catch (...) {
                const std::lock_guard<std::mutex> hold(lock);
                failure = std::current_exception(); // raised below
                next = count;
                return;
            }
        }
    };
    RunWorkers(workers, [&](unsigned) { worker(); });
    if (failure) {
        std::rethrow_exception(failure);
    }
}

} // namespace velkaro
