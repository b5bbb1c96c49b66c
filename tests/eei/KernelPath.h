#pragma once

#include "eei/EEIKernel.h"

#include <ostream>
#include <vector>

namespace velkaro {

// Runs the kernels on one instruction-set path for as long as it lives, then goes back to the
// path in use before. Available() is false where this CPU cannot run the path.
class KernelPathChoice {
public:
    explicit KernelPathChoice(KernelPath path)
        : before_(KernelPathInUse()), available_(UseKernelPath(path)) {}
    ~KernelPathChoice() { UseKernelPath(before_); }
    KernelPathChoice(const KernelPathChoice&) = delete;
    KernelPathChoice& operator=(const KernelPathChoice&) = delete;
    bool Available() const { return available_; }

private:
    KernelPath before_;
    bool available_;
};

inline const char* PathName(KernelPath path) {
    for (const KernelSet* set : KernelSets()) {
        if (set->Path == path) {
            return set->Name;
        }
    }
    return "NotBuiltHere";
}

// The paths built for this machine, for tests that run each (those the CPU cannot run skip).
inline std::vector<KernelPath> BuiltKernelPaths() {
    std::vector<KernelPath> paths;
    for (const KernelSet* set : KernelSets()) {
        paths.push_back(set->Path);
    }
    return paths;
}

inline void PrintTo(KernelPath path, std::ostream* os) {
    *os << PathName(path);
}

} // namespace velkaro
