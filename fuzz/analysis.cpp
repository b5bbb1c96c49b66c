// The whole analysis of a fuzzed file with fixed curve choices.
#include "Checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    velkaro::fuzz::CheckAnalysis(data, size);
    return 0;
}
