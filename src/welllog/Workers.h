#pragma once

#include <algorithm>
#include <cstddef>
#include <exception>
#include <thread>
#include <vector>

// Every thread of the program starts here: the reader's parts, the scan's angles, the wells of a
// field and the window's analysis alike, so that each hands its errors back the same way.

namespace velkaro {

// The cores of this machine: the most threads any one job runs at once.
inline unsigned CoreCount() {
    return std::max(1u, std::thread::hardware_concurrency());
}

// The most threads one job (a file's reading, a window's scan) splits into when it has the
// machine to itself: two, the cores they were tuned and measured on.
inline unsigned ThreadsForOneJob() {
    return std::min(2u, CoreCount());
}

// How a job of `jobs` independent parts (the wells of a field) shares `cores`: a worker per part,
// at most one per core, and the cores divided among the workers, each part using its worker's
// share for its own threads. ThreadsEach 0 lets a lone worker's part use the whole machine.
struct CoreShare {
    unsigned Workers = 1;
    unsigned ThreadsEach = 0;
};
inline CoreShare ShareCores(std::size_t jobs, unsigned cores) {
    cores = std::max(1u, cores);
    const auto workers = static_cast<unsigned>(std::clamp<std::size_t>(jobs, 1, cores));
    return {workers, workers > 1 ? cores / workers : 0};
}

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
