#pragma once

#include <atomic>

namespace velkaro {

// How far a long read or scan has come, and whether the user has given up on it: written by the
// thread that does the work, read by the one that shows it. A 1 GB log takes seconds to read
// and scan; the window shows this and can stop it.
class Progress {
public:
    enum class Phase { Reading, Scanning };

    void Report(Phase phase, double fraction) {
        phase_.store(phase, std::memory_order_relaxed);
        permille_.store(static_cast<int>(fraction * 1000), std::memory_order_relaxed);
    }
    Phase CurrentPhase() const { return phase_.load(std::memory_order_relaxed); }
    // From 0 to 1 within the current phase.
    double Fraction() const { return permille_.load(std::memory_order_relaxed) / 1000.0; }

    void Cancel() { cancelled_.store(true); }
    bool Cancelled() const { return cancelled_.load(); }

private:
    std::atomic<Phase> phase_{Phase::Reading};
    std::atomic<int> permille_{0};
    std::atomic<bool> cancelled_{false};
};

} // namespace velkaro
