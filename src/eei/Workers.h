#pragma once

#include <exception>
#include <thread>
#include <vector>

namespace velkaro {

// Runs work(worker) for worker 0 to threads - 1, worker 0 on the calling thread and each other
// on a thread of its own, and waits for all. An error of any worker is raised on the calling
// thread once all have stopped (the first worker's first).
template <typename Work> void RunWorkers(unsigned threads, const Work& work) {
    threads = threads == 0 ? 1 : threads;
    std::vector<std::exception_ptr> failures(threads);
    const auto guarded = [&](unsigned worker) {
        try {
            work(worker);
        } catch (...) {
            failures[worker] = std::current_exception(); // rethrown below
        }
    };
    std::vector<std::thread> helpers;
    for (unsigned worker = 1; worker < threads; ++worker) {
        helpers.emplace_back(guarded, worker);
    }
    guarded(0);
    for (std::thread& helper : helpers) {
        helper.join();
    }
    for (const std::exception_ptr& failure : failures) {
        if (failure) {
            std::rethrow_exception(failure);
        }
    }
}

} // namespace velkaro
