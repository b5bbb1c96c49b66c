#pragma once

#include "welllog/Workers.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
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

namespace velkaro {

// RunInOrder's results pulled one at a time instead of handed to a callback: the work runs on
// its own threads from construction, and Next() waits for the result of the next index. Whoever
// pulls does with each result what it likes at its own pace; the workers go on meanwhile.
// `arrived(i, result)` runs on the workers as each result is ready, in the order of the indices
// (the place for bookkeeping that must see the results in order).
template <typename Result> class InOrderResults {
public:
    using Work = std::function<Result(std::size_t)>;
    using Arrived = std::function<void(std::size_t, Result&)>;

    InOrderResults(std::size_t count, unsigned workers, Work work, Arrived arrived = {})
        : work_(std::move(work)), arrived_(std::move(arrived)),
          runner_([this, count, workers] { Run(count, workers); }) {}
    // Stops the workers after the wells they are on: a run left before its end (an error in
    // the front end) does not analyse the rest.
    ~InOrderResults() {
        stop_ = true;
        runner_.join();
    }
    InOrderResults(const InOrderResults&) = delete;
    InOrderResults& operator=(const InOrderResults&) = delete;

    // The next result in the order of the indices, with its index; nothing after the last.
    // Raises what escaped the work, once the results before it are out.
    std::optional<std::pair<std::size_t, Result>> Next() {
        std::unique_lock<std::mutex> hold(lock_);
        ready_.wait(hold, [this] { return !waiting_.empty() || finished_; });
        if (!waiting_.empty()) {
            auto next = std::move(waiting_.front());
            waiting_.pop_front();
            return next;
        }
        if (failure_) {
            std::rethrow_exception(std::exchange(failure_, nullptr));
        }
        return std::nullopt;
    }

private:
    struct Stopped {};

    void Run(std::size_t count, unsigned workers) {
        std::exception_ptr failure;
        try {
            RunInOrder<Result>(
                count, workers,
                [this](std::size_t i) {
                    if (stop_) {
                        throw Stopped{};
                    }
                    return work_(i);
                },
                [this](std::size_t i, Result&& result) {
                    if (arrived_) {
                        arrived_(i, result);
                    }
                    const std::lock_guard<std::mutex> hold(lock_);
                    waiting_.emplace_back(i, std::move(result));
                    ready_.notify_one();
                });
        } catch (const Stopped&) {
        } catch (...) {
            failure = std::current_exception();
        }
        const std::lock_guard<std::mutex> hold(lock_);
        failure_ = failure;
        finished_ = true;
        ready_.notify_one();
    }

    Work work_;
    Arrived arrived_;
    std::atomic<bool> stop_{false};
    std::mutex lock_;
    std::condition_variable ready_;
    std::deque<std::pair<std::size_t, Result>> waiting_;
    bool finished_ = false;
    std::exception_ptr failure_;
    std::thread runner_; // last: started once everything it uses is made
};

} // namespace velkaro
